// Loads 10,000 realistic documents (a 4.00 nfeProc with 20 items) through the document set and, in
// the same run, parses the same texts with libxml2 alone. Prints documents per second for both and
// the ratio, each the best of a few rounds, with the machine's load average before and after; the
// target is a load that costs at most 0.7x the bare parse. The ratio measured on a quiet machine
// before (0.90x) is printed beside it.
#include <libxml/parser.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "nfe/reader/dfx_nfe.h"
#include "nfe/xml_document.h"

namespace {

constexpr int kDefaultDocuments = 10000;
constexpr int kItems = 20;
constexpr int kRounds = 5;
// Load / parse on a quiet 8-core machine with the tree built from the parser's events into one block
// of the document's own and a kept parser context.
constexpr double kRatioBefore = 0.90;
constexpr double kTarget = 0.70;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The fixture's nfeProc with its three items repeated up to kItems and its own number.
std::string MakeDocument(const std::string& base, int number) {
  const size_t first = base.find("<det ");
  const size_t end = base.find("<total>");
  const std::string dets = base.substr(first, end - first);
  std::vector<std::string> items;
  for (size_t at = 0; at < dets.size();) {
    const size_t close = dets.find("</det>", at) + 6;
    items.push_back(dets.substr(at, close - at));
    at = close;
  }
  std::string body;
  body.reserve(dets.size() * kItems);
  for (int i = 0; i < kItems; ++i) body += items[static_cast<size_t>(i) % items.size()];
  std::string doc = base.substr(0, first) + body + base.substr(end);
  const std::string nnf = "<nNF>12345</nNF>";
  doc.replace(doc.find(nnf), nnf.size(), "<nNF>" + std::to_string(number) + "</nNF>");
  return doc;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

// An optional first argument sets the number of documents (a short run for a profiler).
int main(int argc, char** argv) {
  const int kDocuments = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultDocuments;
  double before[3] = {};
  getloadavg(before, 3);
  const std::string base = ReadFile(std::string(NFE_READER_FIXTURES) + "/nfeproc_400.xml");
  if (base.empty()) {
    std::fprintf(stderr, "fixture not found\n");
    return 1;
  }
  std::vector<std::string> texts;
  texts.reserve(kDocuments);
  for (int i = 0; i < kDocuments; ++i) texts.push_back(MakeDocument(base, i + 1));

  // The three sides run one after another in each round, so that a busy moment of a shared machine
  // falls on all of them; each side's best round is its figure.
  double bare = 1e300, tree = 1e300, load = 1e300;
  TDfxNFe componente;
  long long items = 0;
  for (int round = 0; round < kRounds; ++round) {
    // Bare parse: what libxml2 alone costs for the same bytes.
    auto start = std::chrono::steady_clock::now();
    for (const std::string& text : texts) {
      xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NONET);
      if (!doc) return 1;
      xmlFreeDoc(doc);
    }
    bare = std::min(bare, Seconds(start));

    // The document tree alone (the parse straight into our own nodes), which the load includes.
    start = std::chrono::steady_clock::now();
    for (const std::string& text : texts) {
      TDfxXmlDocument document;
      document.LoadFromXml(text);
    }
    tree = std::min(tree, Seconds(start));

    // Full load, as the SPED repository does it: clear the set, load one text, read the document.
    items = 0;
    start = std::chrono::steady_clock::now();
    for (const std::string& text : texts) {
      componente.Notas().Clear();
      componente.Notas().CarregarDeTexto(text);
      items += componente.Notas().Items(0).NFe().Det.Count();
    }
    load = std::min(load, Seconds(start));
  }

  double after[3] = {};
  getloadavg(after, 3);
  std::printf("documents: %d of %zu bytes, %d items each (%lld items loaded); best of %d rounds\n", kDocuments,
              texts[0].size(), kItems, items, kRounds);
  std::printf("load average       : %.1f before, %.1f after\n", before[0], after[0]);
  std::printf("libxml2 parse only : %10.0f documents/s\n", kDocuments / bare);
  std::printf("document tree only : %10.0f documents/s (%.2fx the parse)\n", kDocuments / tree, tree / bare);
  std::printf("load into the model: %10.0f documents/s\n", kDocuments / load);
  std::printf("ratio load / parse : %10.2fx (target at most %.2fx; %.2fx before)\n", load / bare, kTarget,
              kRatioBefore);
  return 0;
}
