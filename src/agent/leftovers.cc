/*
 * Removes what a killed run left behind: this instance's private folders in TEMP, the temporaries
 * of a TReplacingFile in a given folder, and one company's unfinished uploads in the login folder.
 * Local names are checked with lstat, so each must itself be a folder or regular file owned by the
 * effective user. Remote leftovers go through TFtpSession::Delete, and the listing comes back
 * without them.
 */
#include "agent/leftovers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "agent/export_pass.h"
#include "agent/sped_step.h"
#include "foundation/file_system.h"
#include "foundation/format.h"
#include "foundation/logging.h"

namespace fs = std::filesystem;

namespace {

constexpr char kTempPrefix[] = "tessaran-";
constexpr size_t kMkdtempChars = 6;  // the "XXXXXX" mkdtemp fills in
constexpr char kArchiveInfix[] = "_xmls_";
constexpr char kArchiveExtension[] = ".7z";
constexpr char kSpedPrefix[] = "SPED_";
constexpr char kSpedExtension[] = ".txt";

// FNV-1a: the same digest for the same folder in every build, which std::hash does not promise.
uint64_t Digest(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Without following a link: what the name itself is, and whose.
bool OwnEntry(const fs::path& path, mode_t type) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type && st.st_uid == ::geteuid();
}

// True only for "<digits>_xmls_<cpf_cnpj>.7z" with at least one digit: for cpf_cnpj "9",
// "17_xmls_9.7z" matches, "_xmls_9.7z" fails the size test and "a7_xmls_9.7z" the digit test.
bool IsArchiveName(const std::string& name, const std::string& cpf_cnpj) {
  const std::string suffix = kArchiveInfix + cpf_cnpj + kArchiveExtension;
  if (name.size() <= suffix.size() || !EndsWith(name, suffix)) return false;
  return std::all_of(name.begin(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                     [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string PrivateTempPrefix(const fs::path& state_folder) {
  // The folder as AppPath gives one, with its "/": the digest the program's folder always had.
  std::string folder = state_folder.string();
  // Adding the "/" only when it is missing makes "/x" and "/x/" give one digest, so an instance
  // finds its own folders whichever form it is handed.
  if (folder.empty() || folder.back() != '/') folder += '/';
  return kTempPrefix + Format("%.16x", Digest(folder)) + "-";
}

TPrivateTemp PrivateTempOf(const fs::path& state_folder) { return {TempFolder(), PrivateTempPrefix(state_folder)}; }

void RemoveTempLeftovers(const TPrivateTemp& temp, TLog& log) {
  const std::string& prefix = temp.Prefix;
  std::error_code ec;
  // A TEMP that cannot be read, or an error while stepping, ends the scan without a log line,
  // since ec stops the loop.
  for (fs::directory_iterator it(temp.Folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Only mkdtemp's own names pass: the exact length, this instance's prefix, six ASCII letters
    // or digits, and a real folder of this user. Another instance's digest, a link or a foreign
    // folder is skipped.
    if (name.size() != prefix.size() + kMkdtempChars || !StartsWith(name, prefix) ||
        !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), IsAsciiAlnum) ||
        !OwnEntry(it->path(), S_IFDIR))
      continue;
    // remove_all takes a link inside as the link itself, never what it points to.
    std::error_code removed;
    fs::remove_all(it->path(), removed);
    if (removed)
      log.Warn(Format("Pasta temporária de uma execução interrompida não foi removida: %s (%s)", it->path().string(),
                      removed.message()));
    else
      log.Info("Pasta temporária de uma execução interrompida removida: " + it->path().string());
  }
}

void RemoveReplacingLeftovers(const fs::path& folder, const std::function<bool(const std::string&)>& owned,
                              TLog& log) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // ReplacingFileTarget gives the final name a temporary stands for, or empty for any other
    // name. `owned` then decides whether that final name is one of the caller's, such as
    // EhNomeDeArquivoSped.
    const std::string target = ReplacingFileTarget(it->path().filename().string());
    if (target.empty() || !owned(target) || !OwnEntry(it->path(), S_IFREG)) continue;
    if (::unlink(it->path().c_str()) == 0)
      log.Info("Arquivo temporário de uma execução interrompida removido: " + it->path().string());
  }
}

bool EhNomeDeArquivoSped(const std::string& name) {
  return StartsWith(name, kSpedPrefix) && EndsWith(name, kSpedExtension);
}

std::vector<std::string> UploadLeftovers(const std::vector<std::string>& listing, const std::string& cpf_cnpj) {
  std::vector<std::string> leftovers;
  if (cpf_cnpj.empty()) return leftovers;
  const std::string sped_start = NomeRemotoDoSped(cpf_cnpj, kSpedPrefix);
  const auto is_sped = [&](const std::string& n) { return StartsWith(n, sped_start) && EndsWith(n, kSpedExtension); };
  for (const std::string& name : listing) {
    const std::string target = UploadTemporaryTarget(name);
    // A temporary counts only when its final name is this company's archive or SPED file, so
    // another company's upload under the same login is left alone.
    if (!target.empty() && (IsArchiveName(target, cpf_cnpj) || is_sped(target))) leftovers.push_back(name);
    // An earlier SPED file a replace set aside is only a leftover once its final name holds a file;
    // otherwise it is the one complete copy, and stays.
    const std::string replaced = AsideTarget(name);
    if (!replaced.empty() && is_sped(replaced) &&
        std::find(listing.begin(), listing.end(), replaced) != listing.end())
      leftovers.push_back(name);
  }
  return leftovers;
}

std::vector<std::string> RemoveUploadLeftovers(TFtpSession& session, std::vector<std::string> listing,
                                               const std::string& cpf_cnpj, TLog& log,
                                               const std::vector<std::string>& em_envio) {
  std::vector<std::string> leftovers = UploadLeftovers(listing, cpf_cnpj);
  // "<final name>.<pid>-<random>.parcial": an archive reserved and not settled is its record's to
  // settle (another agent's still travelling, or one whose upload ended unknown).
  std::erase_if(leftovers, [&](const std::string& n) {
    // The match is on "<arquivo>." as a start. A reserved "1_xmls_9.7z" protects
    // "1_xmls_9.7z.42-0a1b2c3d.parcial", but not "11_xmls_9.7z.42-0a1b2c3d.parcial".
    return std::any_of(em_envio.begin(), em_envio.end(),
                       [&](const std::string& arquivo) { return n.rfind(arquivo + ".", 0) == 0; });
  });
  if (leftovers.empty()) return listing;
  // Delete answers one reason per name, so reasons[i] belongs to leftovers[i].
  const std::vector<std::string> reasons = session.Delete(leftovers);
  for (size_t i = 0; i < leftovers.size(); ++i) {
    if (reasons[i].empty())
      log.Info("Envio incompleto de uma execução interrompida removido do FTP: " + leftovers[i]);
    else
      log.Warn("Envio incompleto de uma execução interrompida não foi removido do FTP: " + leftovers[i] + " (" +
               log.MaskSecrets(reasons[i]) + ")");
  }
  // Every leftover leaves the returned listing, even one whose delete failed, so the caller's
  // later checks see none of them.
  listing.erase(std::remove_if(listing.begin(), listing.end(),
                               [&](const std::string& n) {
                                 return std::find(leftovers.begin(), leftovers.end(), n) != leftovers.end();
                               }),
                listing.end());
  return listing;
}
