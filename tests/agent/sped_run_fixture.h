// What the SPED step's tests add to the agent-run fixture's companies 1 and 2: their SPED inputs
// (profile A, their accountant, the file folder of ERP parameter 478, set per test), a customer, a product, and one
// authorised NF-e sale with its item on a day the test chooses, so each file has a document in it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "agent/agent_run_fixture.h"

namespace sped_run {

// The product and customer of the sales; the sale's nature has no operation row (COD_NAT "1"). The
// companies are in São Paulo: their adjustment code (ERP parameter 480) is of São Paulo's table.
inline const char* const kRegistrations = R"SQL(
INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (911, 'SpedCod_AJ_Apur_ICMS', 'SP020001', 1);
INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (912, 'SpedCod_AJ_Apur_ICMS', 'SP020001', 2);
INSERT INTO TSpdContador (IdContador, Nome, CPF, CRC, Endereco, Numero, Bairro, IdCidade, CEP, Telefone, Email)
  VALUES (1, 'Contábil Exata', '52998224725', '1SP123456', 'Rua do Contador', '10', 'Centro', 1, '01001000',
  '(11) 3333-4444', 'contador@exata.com.br');
INSERT INTO TSpdParametros (Empresa, Perfil, IdContador) VALUES (1, 'A', 1);
INSERT INTO TSpdParametros (Empresa, Perfil, IdContador) VALUES (2, 'A', 1);
INSERT INTO TGerPessoa (IdPessoa, Pessoa, Nome, CPFCNPJ, IdCidade) VALUES (50, 'F', 'Cliente da Loja', '52998224725', 1);
INSERT INTO TEstUnidadeMedida (Abreviatura, Descricao) VALUES ('UN', 'Unidade');
INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, Embalagem, QtdeEmbalagem, UnidadeTributada,
  UndTributadaQtde, CodBarras, CodNcm, Ativo) VALUES (10, 10, 'Caneta azul', 'UN', 1, 'UN', 1, '7891000100103',
  '96081000', 'S');
)SQL";

//! The 43 digits of an access key followed by its check digit (modulus 11, weights 2 to 9 from the right).
inline std::string WithCheckDigit(const std::string& key43) {
  int sum = 0, weight = 2;
  for (auto it = key43.rbegin(); it != key43.rend(); ++it) {
    sum += (*it - '0') * weight;
    weight = weight == 9 ? 2 : weight + 1;
  }
  const int rest = sum % 11;
  return key43 + static_cast<char>('0' + (rest < 2 ? 0 : 11 - rest));
}

//! The access key of the company's NF-e `id` of series 1: São Paulo, the company's CNPJ, model 55.
inline std::string SaleKey(int company, int id) {
  const std::string number = std::to_string(1000000000 + id).substr(1);
  return WithCheckDigit("352509" + std::string(company == 1 ? agent_run::kCnpj1 : agent_run::kCnpj2) + "55001" +
                        number + "1" + "12345678");
}

//! An authorised NF-e of the company (already exported) for 100,00 with 18% ICMS, issued on
//! `date_sql` (an SQL date expression), with its one item.
inline std::string Sale(int company, int id, const std::string& date_sql) {
  const std::string c = std::to_string(company), n = std::to_string(id);
  return "INSERT INTO TNFeNota (Empresa, IdNota, Chave, DataEmissao, Data_Emissao, DataSPED, Status, Exportada, "
         "IdCliente, IdNatureza, Modelo, Serie, nNF, TT_VPROD, TT_VNF, TT_VBC, TT_VICMS) VALUES (" + c + ", " + n +
         ", '" + SaleKey(company, id) + "', " + date_sql + ", CAST(" + date_sql + " AS TIMESTAMP), " +
         date_sql + ", 'P', 'S', 50, 1, '55', 1, " + n + ", 100, 100, 100, 18);\n"
         "INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto) VALUES (" + c +
         ", " + n + ", 1, 10, 2, 100);\n"
         "INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdNota, IdSequencia, CFOP, ICMS_CST, ICMS_VBC, "
         "ICMS_PICMS, ICMS_VICMS, PIS_CST, COFINS_CST) VALUES (" + c + ", " + n +
         ", 1, '5102', 0, 100, 18, 18, '01', '01');\n";
}

//! Both companies write their files under `folder` (ERP parameter 478, per company).
inline std::string SpedFolder(const std::filesystem::path& folder) {
  std::string sql;
  for (int company : {1, 2}) {
    sql += "INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (" +
           std::to_string(900 + company) + ", 'SpedCaminhoDoArquivo', '" + folder.string() + "', " +
           std::to_string(company) + ");\n";
  }
  return sql;
}

//! The files written under `folder`, in name order.
inline std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  if (!std::filesystem::exists(folder)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace sped_run
