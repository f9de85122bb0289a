// The code fields that records of every block share, judged against the fiscal leaf's tables: the
// validator refuses a CST that its table lacks and a CFOP that is not one. The records are found by
// the field's name in the guide's tables, so a record the guide adds with such a field is judged too.
// The guide makes each of these tables binding ("o valor informado deve existir na Tabela ..."): a
// code outside it is refused, a CFOP that is a group's title (5.100, 1.350) too. A field the guide
// gives its own closed list of values is left to that list, so that one fault is told once.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fiscal/cfop.h"
#include "fiscal/codigos_fiscais.h"
#include "fiscal/tabelas_efd.h"
#include "sped/check/sped_registros_do_arquivo.h"
#include "sped/check/sped_leiaute_tabelas.h"

namespace sped_check::detail {

namespace {

// A field and the table its code must exist in. CFOP has no predicate: its form is an error and its
// absence from the list a warning (ChecarCfop).
struct TCampoDeCodigo {
  std::string_view campo;
  bool (*existe)(std::string_view codigo);
  std::string_view tabela;  // how the message names the table
};
constexpr TCampoDeCodigo kCamposDeCodigo[] = {
    {"CST_ICMS", CSTICMSDaEFD,
     "da tabela 4.3.1 (origem de 0 a 8 seguida da tributação 00, 02, 10, 15, 20, 30, 40, 41, 50, 51, 53, 60, 61, 70 "
     "ou 90) nem um CSOSN do Simples Nacional"},
    {"CST_IPI", CSTIPIValido, "da tabela de situação tributária do IPI (4.3.2)"},
    {"CST_PIS", CSTPisCofinsValido, "da tabela de situação tributária do PIS (4.3.3)"},
    {"CST_COFINS", CSTPisCofinsValido, "da tabela de situação tributária da COFINS (4.3.4)"},
    {"CFOP", nullptr, "de CFOP"},
    {"COD_MOD", ModeloDocumentoEFD, "de modelo de documento fiscal da tabela 4.1.1 (01, 1B, 02, 2D, 04, 06, 55, 57, 65 ...)"},
    {"COD_TOT_PAR", TotalizadorParcialECF,
     "de totalizador parcial da Redução Z da tabela 4.4.6 (Tnnnn, xxTnnnn, Snnnn, xxSnnnn, Fn, In, Nn, FSn, ISn, NSn, "
     "OPNF, DT, DS, AT, AS, DO, AO, Can-T, Can-S, Can-O, IOF)"},
    {"CEST", CESTBemFormado,
     "CEST da estrutura da tabela do Convênio ICMS 142/18 (sete dígitos: segmento de 01 a 28, item e especificação)"},
};

// Per record of the guide, the positions of its code fields and their rows above; built once.
using TCamposDeCodigoDoRegistro = std::vector<std::pair<size_t, const TCampoDeCodigo*>>;

const TCamposDeCodigoDoRegistro& CamposDe(const TRegistroLeiaute& registro) {
  static const std::vector<TCamposDeCodigoDoRegistro> por_registro = [] {
    std::vector<TCamposDeCodigoDoRegistro> out(std::size(kRegistrosLeiaute));
    for (size_t i = 0; i < out.size(); ++i) {
      const TRegistroLeiaute& r = kRegistrosLeiaute[i];
      for (size_t k = 1; k < r.campos; ++k) {
        const TCampoLeiaute& campo = kCamposLeiaute[r.primeiro + k];
        if (!ValoresDoCampo(campo).empty()) continue;  // the closed list's own finding
        for (const TCampoDeCodigo& c : kCamposDeCodigo) {
          if (c.campo == campo.nome) out[i].emplace_back(k, &c);
        }
      }
    }
    return out;
  }();
  return por_registro[static_cast<size_t>(&registro - kRegistrosLeiaute)];
}

void ChecarCfop(const TRegistro& r, const std::string& cfop, TColetor& sink) {
  if (!CFOPBemFormado(cfop)) {
    sink.Apontar(kRegraCodigoTabela, r, "CFOP", cfop,
            "com CFOP " + cfop + ", que não tem a forma de um CFOP (quatro dígitos, o primeiro 1, 2, 3, 5, 6 ou 7)");
  } else if (CFOPTituloDeGrupo(cfop)) {
    sink.Apontar(kRegraCfopDesconhecido, r, "CFOP", cfop,
            "com CFOP " + cfop + ", que é o título de um grupo da tabela de CFOP (terminado em 00 ou 50), não um código "
            "de operação");
  } else if (!CFOPNaTabela(cfop)) {
    sink.Apontar(kRegraCfopDesconhecido, r, "CFOP", cfop,
            "com CFOP " + cfop + ", que não existe na tabela de CFOP (Ajuste SINIEF 07/01)");
  }
}

}  // namespace

void ChecarCodigos(const TLinhas& records, const TCabecalho& header, TColetor& sink) {
  for (const TRegistro& r : records) {
    const TRegistroLeiaute* registro = RegistroDoLeiaute(r.reg());
    // Fields are found at the guide's positions only where the line has the guide's form.
    if (registro == nullptr || r.size() != registro->campos || !LinhaDoGuiaVale(*registro, header)) continue;
    for (const auto& [k, campo] : CamposDe(*registro)) {
      const std::string& codigo = r.at(k);
      if (codigo.empty()) continue;  // a mandatory field left empty is the tables' finding
      if (campo->existe == nullptr) {
        ChecarCfop(r, codigo, sink);
      } else if (!campo->existe(codigo)) {
        sink.Apontar(kRegraCodigoTabela, r, std::string(campo->campo), codigo,
                "com " + std::string(campo->campo) + " " + codigo + ", que não é um código " +
                    std::string(campo->tabela));
      }
    }
  }
}

}  // namespace sped_check::detail
