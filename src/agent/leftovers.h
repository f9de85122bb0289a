// What an earlier run of this program folder left behind when it was killed before cleaning up: its
// private folders in TEMP, the temporary files of a SPED or INI file it was writing, and files it was
// uploading under their temporary names. Only names this program makes are ever taken, never a
// link and never a file of another user; each removal is logged. Call these only while holding the
// run lock: it proves no other run of this program folder is still using them.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "agent/ftp_client.h"
#include "foundation/logging.h"

//! The start of the names of an instance's private folders in TEMP: "tessaran-", a digest of the
//! instance's state folder (the run lock's; a trailing "/" is added when missing) and "-".
//! Instances that share one TEMP (and one program) never take each other's.
std::string PrivateTempPrefix(const std::filesystem::path& state_folder);

//! Where an instance makes its private scratch folders: start-up makes it from the instance's own
//! folders and hands it to the export pass and to the cleanup of killed runs.
struct TPrivateTemp {
  std::filesystem::path Folder;  // TEMP
  std::string Prefix;            // PrivateTempPrefix of the instance's state folder
};
//! TempFolder() with the prefix of the instance whose state folder is `state_folder`.
TPrivateTemp PrivateTempOf(const std::filesystem::path& state_folder);

//! Removes from `temp.Folder` the folders named `temp.Prefix` plus the six characters of mkdtemp
//! that are real folders (not links) owned by this user, with what they hold; each is logged to `log`.
void RemoveTempLeftovers(const TPrivateTemp& temp, TLog& log);

//! Removes from `folder` the temporaries a TReplacingFile left for a file whose name `owned`
//! accepts, when they are regular files (not links) owned by this user; each is logged to `log`.
void RemoveReplacingLeftovers(const std::filesystem::path& folder, const std::function<bool(const std::string&)>& owned,
                              TLog& log);

//! The SPED file names the generator writes ("SPED_... .txt"), for RemoveReplacingLeftovers.
bool EhNomeDeArquivoSped(const std::string& name);

//! The names of `listing` (the login folder's) that are uploads of this company's files that never
//! finished: temporaries of an archive "<n>_xmls_<cpf_cnpj>.7z" or of a SPED file "<cpf_cnpj>-SPED_...".
std::vector<std::string> UploadLeftovers(const std::vector<std::string>& listing, const std::string& cpf_cnpj);

//! Deletes UploadLeftovers(listing, cpf_cnpj) from the server of `session`, logging each to `log`,
//! and returns the listing without them. The temporaries of `em_envio` (archives reserved and not
//! settled: another agent's upload may be in flight, an upload that ended unknown may be whole under
//! its temporary name) are left alone.
std::vector<std::string> RemoveUploadLeftovers(TFtpSession& session, std::vector<std::string> listing,
                                               const std::string& cpf_cnpj, TLog& log,
                                               const std::vector<std::string>& em_envio = {});
