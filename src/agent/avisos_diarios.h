// Warnings that matter once a day, not on every run: a report that nothing new can change (invoices
// that left the export window) would otherwise fill a log read daily with the same lines. The days
// already warned are kept in a small file beside the run lock. The application owns the record and
// hands it to the steps that warn.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "foundation/date_time.h"
#include "foundation/logging.h"

//! The record's file, in the instance's state folder.
inline constexpr char kAvisosFileName[] = "tessaran.avisos";

class TAvisosDiarios {
 public:
  //! Reads the days recorded in `file` (a missing or unreadable file records none). `log` (the
  //! owner's, which must outlive the record) is told what the record itself goes through.
  TAvisosDiarios(std::filesystem::path file, TLog& log);

  //! True the first time a warning of key `chave` is asked for on the calendar day of `agora`, and
  //! records the day; false on later asks of the same day. A record that cannot be written still
  //! gives true (repeating a warning is better than losing it) and is an error of the run, logged to
  //! `log` (that of the work that warns) or else to the record's own.
  bool PrimeiraVezHoje(const std::string& chave, TDateTime agora, TLog* log = nullptr);
  //! Whether a record could not be written (logged at ERROR once): the run then did not finish its work.
  bool Falhou() const;

 private:
  mutable std::mutex mutex_;
  std::filesystem::path file_;
  TLog& log_;
  std::map<std::string, std::string> days_;  // key → dd/mm/yyyy
  bool falhou_ = false;
};

//! PrimeiraVezHoje of `avisos` (not owned), or true without a record: every warning is then due.
bool AvisoDoDia(TAvisosDiarios* avisos, const std::string& chave, TDateTime agora, TLog* log = nullptr);
