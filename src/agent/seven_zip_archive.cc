#include "agent/seven_zip_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

void SevenZipArchive::Deleter::operator()(struct archive* a) const {
  archive_write_free(a);  // also closes; errors here have no one to report to
}

SevenZipArchive::SevenZipArchive(const std::filesystem::path& path) : path_(path), archive_(archive_write_new()) {
  if (!archive_) throw EArchiveError("Não foi possível criar o arquivo compactado " + path.string());
  if (archive_write_set_format_7zip(archive_.get()) != ARCHIVE_OK ||
      archive_write_set_format_option(archive_.get(), "7zip", "compression", "lzma2") != ARCHIVE_OK ||
      archive_write_set_format_option(archive_.get(), "7zip", "compression-level", "9") != ARCHIVE_OK) {
    Fail("Falha ao configurar o arquivo compactado");
  }
  // Never through a link or over a file someone else put there first.
  fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    throw EArchiveError("Falha ao criar o arquivo compactado (" + path.string() + "): " + std::strerror(errno));
  }
  if (archive_write_open_fd(archive_.get(), fd_) != ARCHIVE_OK) {
    const std::string reason = archive_error_string(archive_.get()) ? archive_error_string(archive_.get()) : "";
    CloseFile();
    throw EArchiveError("Falha ao criar o arquivo compactado (" + path.string() + "): " + reason);
  }
}

SevenZipArchive::~SevenZipArchive() {
  // An archive dropped before Close (a failure, a stop signal) is not worth compressing to its end.
  if (archive_) archive_write_fail(archive_.get());
  archive_.reset();
  CloseFile();
}

void SevenZipArchive::CloseFile() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void SevenZipArchive::Fail(const std::string& what) {
  const char* reason = archive_ ? archive_error_string(archive_.get()) : nullptr;
  throw EArchiveError(what + " (" + path_.string() + ")" +
                      (reason != nullptr ? ": " + std::string(reason) : std::string()));
}

void SevenZipArchive::AddEntry(const std::string& name, std::string_view content) {
  if (!archive_) throw EArchiveError("Arquivo compactado já fechado: " + path_.string());
  struct archive_entry* entry = archive_entry_new();
  archive_entry_set_pathname(entry, name.c_str());
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_entry_set_perm(entry, 0644);
  archive_entry_set_size(entry, static_cast<la_int64_t>(content.size()));
  archive_entry_set_mtime(entry, std::time(nullptr), 0);
  const int rc = archive_write_header(archive_.get(), entry);
  archive_entry_free(entry);
  if (rc != ARCHIVE_OK) Fail("Falha ao gravar " + name + " no arquivo compactado");
  size_t written = 0;
  while (written < content.size()) {
    const la_ssize_t n = archive_write_data(archive_.get(), content.data() + written, content.size() - written);
    if (n <= 0) Fail("Falha ao gravar " + name + " no arquivo compactado");
    written += static_cast<size_t>(n);
  }
  ++entries_;
}

void SevenZipArchive::Close() {
  if (!archive_) return;
  if (archive_write_close(archive_.get()) != ARCHIVE_OK) Fail("Falha ao finalizar o arquivo compactado");
  archive_.reset();
  const bool closed = close(fd_) == 0;
  fd_ = -1;
  if (!closed) Fail("Falha ao finalizar o arquivo compactado");
}
