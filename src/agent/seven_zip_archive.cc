#include "agent/seven_zip_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <ctime>

SevenZipArchive::SevenZipArchive(const std::filesystem::path& path) : path_(path) {
  archive_ = archive_write_new();
  if (archive_ == nullptr) throw EArchiveError("Não foi possível criar o arquivo compactado " + path.string());
  if (archive_write_set_format_7zip(archive_) != ARCHIVE_OK ||
      archive_write_set_format_option(archive_, "7zip", "compression", "lzma2") != ARCHIVE_OK ||
      archive_write_set_format_option(archive_, "7zip", "compression-level", "9") != ARCHIVE_OK) {
    Fail("Falha ao configurar o arquivo compactado");
  }
  if (archive_write_open_filename(archive_, path.c_str()) != ARCHIVE_OK) Fail("Falha ao criar o arquivo compactado");
}

SevenZipArchive::~SevenZipArchive() {
  if (archive_ != nullptr) {
    archive_write_free(archive_);  // also closes; errors here have no one to report to
  }
}

void SevenZipArchive::Fail(const std::string& what) {
  const char* reason = archive_ != nullptr ? archive_error_string(archive_) : nullptr;
  throw EArchiveError(what + " (" + path_.string() + ")" +
                      (reason != nullptr ? ": " + std::string(reason) : std::string()));
}

void SevenZipArchive::AddEntry(const std::string& name, std::string_view content) {
  if (archive_ == nullptr) throw EArchiveError("Arquivo compactado já fechado: " + path_.string());
  struct archive_entry* entry = archive_entry_new();
  archive_entry_set_pathname(entry, name.c_str());
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_entry_set_perm(entry, 0644);
  archive_entry_set_size(entry, static_cast<la_int64_t>(content.size()));
  archive_entry_set_mtime(entry, std::time(nullptr), 0);
  const int rc = archive_write_header(archive_, entry);
  archive_entry_free(entry);
  if (rc != ARCHIVE_OK) Fail("Falha ao gravar " + name + " no arquivo compactado");
  size_t written = 0;
  while (written < content.size()) {
    const la_ssize_t n = archive_write_data(archive_, content.data() + written, content.size() - written);
    if (n <= 0) Fail("Falha ao gravar " + name + " no arquivo compactado");
    written += static_cast<size_t>(n);
  }
  ++entries_;
}

void SevenZipArchive::Close() {
  if (archive_ == nullptr) return;
  const int rc = archive_write_close(archive_);
  if (rc != ARCHIVE_OK) Fail("Falha ao finalizar o arquivo compactado");
  archive_write_free(archive_);
  archive_ = nullptr;
}
