// The rules of an EFD ICMS/IPI file that tie records together, as the tax validator applies them:
// every participant, item, unit and nature a record names has its block 0 record (and block 0 holds
// none of the participants, units or natures nobody names), a document's totals are those of its
// analytic records and theirs those of its items, a cancelled or voided document carries only its
// identification, an NFC-e only what its model has, the CFOPs follow the direction of the
// operation, the ICMS apportionment adds up, an inventory's total is its items' and block 1 says
// what it holds. Part of the file checker (sped_file_checker.h).
#pragma once

#include <string>
#include <vector>

//! Adds one message per broken rule to `problems`; `lines` are the file's lines as UTF-8.
void CheckCrossRecords(const std::vector<std::string>& lines, std::vector<std::string>& problems);
