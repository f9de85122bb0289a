// Checks a month of 600,000 lines (purchases of six items and their analytic record, as a large
// shop's month is) as the agent checks a file before delivering it, in a child process: prints the
// file's size, the check's time and the child's peak memory, and the ratio of that memory to the
// file (target: at most 2x; the file is read in chunks and only its current documents are kept, so
// twice the lines take far less than twice the memory).
// Usage: bench_sped_check [LINES [KEEP_FILE]]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench_child.h"
#include "sped/check/sped_checagem.h"

namespace {

// An NF-e access key of São Paulo, January 2024, of the supplier, with its check digit.
std::string Key(long long number) {
  std::string n = std::to_string(number);
  std::string key =
      "352401"
      "11444777000161"
      "55"
      "001" +
      std::string(9 - n.size(), '0') + n + "1" + "00000123";
  int sum = 0, weight = 2;
  for (size_t i = key.size(); i-- > 0;) {
    sum += (key[i] - '0') * weight;
    weight = weight == 9 ? 2 : weight + 1;
  }
  const int rest = sum % 11;
  return key + std::to_string(rest < 2 ? 0 : 11 - rest);
}

std::string EmReais(long long cents) {
  const std::string c = std::to_string(cents % 100);
  return std::to_string(cents / 100) + "," + (c.size() < 2 ? "0" : "") + c;
}

// A sound month: block 0, `documents` purchases of six items each, the apportionment of their
// credits, and the closing lines and block 9 counted.
std::string Month(long long documents) {
  std::vector<std::string> lines = {
      "|0000|018|0|01012024|31012024|EMPRESA|11222333000181||SP|110042490114|3550308|||A|1|",
      "|0001|0|",
      "|0005|EMPRESA|01001000|RUA A|1||CENTRO|1133334444|||",
      "|0100|CONTADOR|11144477735|1SP123456|||||||||contador@example.com|3550308|",
      "|0150|F000001|FORNECEDOR|1058|11444777000161|||3304557||RUA A|1||CENTRO|",
      "|0190|UN|UNIDADE|",
      "|0200|000001|ITEM|||UN|00|22021000||22||0,00||",
      "|0400|1|COMPRA|",
      "|B001|1|",
      "|C001|0|"};
  const std::string item =
      "|000001|ITEM|1,00000|UN|100,00|0,00|0|000|1102|1|100,00|18,00|18,00|0,00|0,00|0,00|0|||"
      "0,00|0,00|0,00|||||||||||||||";
  for (long long d = 1; d <= documents; ++d) {
    lines.push_back("|C100|0|1|F000001|55|00|1|" + std::to_string(d) + "|" + Key(d) +
                    "|02012024|03012024|600,00|1|0,00|0,00|600,00|9|0,00|0,00|0,00|600,00|108,00|0,00|0,00|0,00|||||");
    for (int i = 1; i <= 6; ++i) lines.push_back("|C170|00" + std::to_string(i) + item);
    lines.push_back("|C190|000|1102|18,00|600,00|600,00|108,00|0,00|0,00|0,00|0,00||");
  }
  const std::string credits = EmReais(10800 * documents);
  for (const std::string& l :
       {std::string("|D001|1|"), std::string("|E001|0|"), std::string("|E100|01012024|31012024|"),
        "|E110|0,00|0,00|0,00|0,00|" + credits + "|0,00|0,00|0,00|0,00|0,00|0,00|0,00|" + credits + "|0,00|",
        std::string("|G001|1|"), std::string("|H001|1|"), std::string("|K001|1|"), std::string("|1001|0|"),
        std::string("|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|")})
    lines.push_back(l);
  // Each block closed by its xx990, then block 9 counting every record.
  std::string out;
  std::map<std::string, long long> counts;
  long long total = 0, in_block = 0;
  auto add = [&](const std::string& line) {
    out += line + "\r\n";
    ++counts[line.substr(1, 4)];
    ++total;
    ++in_block;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    add(lines[i]);
    if (i + 1 == lines.size() || lines[i + 1][1] != lines[i][1]) {
      add("|" + lines[i].substr(1, 1) + "990|" + std::to_string(in_block + 1) + "|");
      in_block = 0;
    }
  }
  in_block = 0;
  add("|9001|0|");
  std::map<std::string, long long> rows = counts;
  for (const char* reg : {"9900", "9990", "9999"}) rows[reg] = 1;
  rows["9900"] = static_cast<long long>(rows.size());
  for (const auto& [reg, n] : rows) add("|9900|" + reg + "|" + std::to_string(n) + "|");
  add("|9990|" + std::to_string(in_block + 2) + "|");
  add("|9999|" + std::to_string(total + 1) + "|");
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const long long lines = argc > 1 ? std::atoll(argv[1]) : 600000;
  const bool keep = argc > 2 && std::atoi(argv[2]) != 0;
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("bench_sped_check_" + std::to_string(getpid()) + ".txt");
  // Written by a child of its own: the lines built to write it would otherwise stay in this
  // process's heap and count in the checking child's memory, which starts as a copy of this one.
  const ChildCost written = RunInChild([&] {
    std::ofstream(file, std::ios::binary) << Month(lines / 8);
    return std::string();
  });
  if (!written.ok) {
    std::fprintf(stderr, "the file's child failed: %s\n", written.report.c_str());
    return 1;
  }
  const double megabytes = static_cast<double>(std::filesystem::file_size(file)) / (1024.0 * 1024.0);
  const ChildCost cost = RunInChild([&] {
    const sped_check::TRelatorio report = sped_check::ChecarArquivoSped(file);
    return std::to_string(report.achados.size());
  });
  if (!keep) std::filesystem::remove(file);
  if (!cost.ok) {
    std::fprintf(stderr, "the check's child failed: %s\n", cost.report.c_str());
    return 1;
  }
  const double ratio = static_cast<double>(cost.max_rss_kb) / 1024.0 / megabytes;
  std::printf("file: %lld lines, %s MB%s\n", lines, Fix(megabytes, 1).c_str(),
              keep ? (" at " + file.string()).c_str() : "");
  std::printf("check: %s s wall, %s s CPU, %s findings\n", Fix(cost.seconds, 2).c_str(),
              Fix(cost.cpu_seconds, 2).c_str(), cost.report.c_str());
  std::printf("peak memory: %s, %sx the file (target: at most 2x)\n", Mb(cost.max_rss_kb).c_str(),
              Fix(ratio, 1).c_str());
  return 0;
}
