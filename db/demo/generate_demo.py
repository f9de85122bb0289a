#!/usr/bin/python3
"""Writes the demo ERP data as SQL INSERTs (UTF-8) for isql-fb, to stdout or to the file given.

Two active companies and one inactive, with the places, customers, products and SPED inputs their
rows refer to, and a few dozen issued NF-e 4.00 documents (nfeProc) dated within the last 45 days
of the day the script runs, so the agent's export pass finds them pending; then the previous
calendar month's fiscal movement of the active companies (fiscal_month.py), so a SPED Fiscal file
is due and has something to say. Run by scripts/make-demo-db.sh, which creates the database from
db/schema.sql first.

Usage: generate_demo.py [OUTPUT.sql [SPED_FOLDER]]; SPED_FOLDER is the folder where the agent writes
the SPED files (the ERP parameter SpedCaminhoDoArquivo of every company), stored as an absolute path;
by default "sped" beside the output.
"""

import datetime
import os
import sys

import fiscal_month
from demo_base import (COMPANIES, CUSTOMER_BY_ID, CUSTOMERS, CUSTOMERS_OF, CITIES, CITY_BY_ID, ICMS_RATE, PRODUCTS,
                       STATES, UNITS, Invoice, cpf, gtin13, issued_invoice_sql, q)

# Invoices are dated up to this many days back: the export window is 45 days counted by the
# database from its current date, and a margin keeps every invoice inside it on the day after.
MAX_AGE_DAYS = 40


def build_invoices(today):
    """Invoices per company: mostly pending, with the exceptions the export pass must skip or handle."""
    invoices = []
    plan = {1: 24, 2: 14, 3: 3}
    for co in COMPANIES:
        customers = CUSTOMERS_OF[co["codigo"]]
        # Ages from yesterday on (no time of day ahead of now), oldest first so numbers follow dates.
        ages = sorted((1 + (n * 7 + co["codigo"] * 3) % MAX_AGE_DAYS for n in range(plan[co["codigo"]])),
                      reverse=True)
        for n, age in enumerate(ages):
            id_nota = n + 1
            emitted = datetime.datetime.combine(today - datetime.timedelta(days=age),
                                                datetime.time(8 + (n * 5) % 10, (n * 13) % 60, (n * 29) % 60))
            lines = [(1 + (n + k) % len(PRODUCTS), 1 + (n * 3 + k) % 6) for k in range(1 + n % 3)]
            status, exportada = "P", "N"
            if co["codigo"] == 1 and n in (4, 16):
                status = "C"  # cancelled: exported like the authorised ones
            if co["codigo"] == 1 and n == 11:
                status = "R"  # rejected: never exported
            if co["codigo"] == 1 and n == 20:
                exportada = "S"  # already sent
            if co["codigo"] == 2 and n == 0:
                emitted = emitted - datetime.timedelta(days=60)  # outside the 45-day window
            invoices.append(Invoice(co, id_nota, co["primeiro_nnf"] + n, emitted,
                                    CUSTOMER_BY_ID[customers[n % len(customers)]], lines, status, exportada))
    return invoices


# The revenue code of the month's own ICMS in the state's table and its due day in the next month, by
# the company's state (examples of the demo).
ICMS_OBLIGATION = {"SP": ("046-2", 20), "MT": ("1112", 10)}
# The ICMS-ST a state's apportionment leaves to pay (E250), on the 9th of the next month: to the
# company's own state, the ST of its exits (002 of table 5.4) under the state's own revenue code; to
# another state, the ST of exits to another state (999), paid by GNRE under that state's revenue code
# of ICMS-ST by apportionment.
ICMS_ST_OBLIGATION = ("002", 9)
ICMS_ST_REVENUE = {"SP": "063-2", "MT": "2810"}
GNRE_ST_REVENUE = "100048"

# Company 1's invoice whose XML the ERP keeps in the external-document table.
EXTERNAL_XML = (1, 9)


def places_sql():
    out = ["INSERT INTO TGerPaises (Sigla, Nome, Codigo, DDI) VALUES ('BR', 'BRASIL', 1058, '55');"]
    for uf, name, code, _ in STATES:
        out.append("INSERT INTO TGerEstados (UF, Nome, CodigoIBGE, Pais, Usuario) VALUES (%s, %s, %d, 'BR', 'DEMO');"
                   % (q(uf), q(name), code))
    for cid, name, ibge, cep, ddd, uf in CITIES:
        out.append("INSERT INTO TGerCidade (IdCidade, Nome, CodigoIBGE, CEP, DDD, Tipo, IssQn, UF, IdPais, Usuario) "
                   "VALUES (%d, %s, %d, %s, %s, 'M', 0, %s, 1058, 'DEMO');" % (cid, q(name), ibge, q(cep), q(ddd), q(uf)))
    return out


def companies_sql():
    out = []
    for co in COMPANIES:
        out.append(
            "INSERT INTO TGerEmpresa (Codigo, Tipo, RazaoSocial, NomeFantasia, Pessoa, CpfCnpj, RGIE, IMunicipal, CNAE, "
            "CRT, Ativa, CreditoOutorgado, NumeroUltimoPDV, SegmentosMercadoria, Atividade, Endereco, Numero, Bairro, "
            "IdCidade, CEP, Telefone, Email) VALUES (%d, 4, %s, %s, 'J', %s, %s, %s, %s, %s, %s, 'N', 0, %s, 0, %s, "
            "%s, %s, %d, %s, %s, %s);"
            % (co["codigo"], q(co["razao"]), q(co["fantasia"]), q(co["cnpj"]), q(co["ie"]), q(co["im"]),
               q(co["cnae"]), q(co["crt"]), q(co["ativa"]), q("Alimentos, Bebidas"), q(co["endereco"]),
               q(co["numero"]), q(co["bairro"]), co["cidade"], q(co["cep"]), q(co["fone"]), q(co["email"])))
    return out


def people_sql():
    out = []
    for pid, kind, name, doc, ie, street, number, district, city in CUSTOMERS:
        out.append("INSERT INTO TGerPessoa (IdPessoa, Pessoa, Nome, Fantasia, CPFCNPJ, RGIE, RegimeTributario, "
                   "indIEDest, Endereco, Numero, Bairro, IdCidade, CEP, Usuario) VALUES (%d, %s, %s, %s, %s, %s, "
                   "'1', %s, %s, %s, %s, %d, %s, 'DEMO');"
                   % (pid, q(kind), q(name), q(name), q(doc), q(ie), q("1" if ie else "9"), q(street), q(number),
                      q(district), city, q(CITY_BY_ID[city][3])))
    return out


def products_sql():
    out = ["INSERT INTO TEstUnidadeMedida (Abreviatura, Descricao) VALUES (%s, %s);" % (q(a), q(d)) for a, d in UNITS]
    out.append("INSERT INTO TEstGrupo (IdGrupo, Descricao, Tipo_Produto, IdTipo, Tipo, Finalidade, GrupoBalanca, "
               "Usuario) VALUES (1, 'ALIMENTOS', 2, 1, 'REV', 'REVENDA', 'N', 'DEMO');")
    out.append("INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (1, 1, 'MERCEARIA');")
    out.append("INSERT INTO TEstTributacao (IdTributacao, Descricao, Tipo) VALUES (1, 'TRIBUTADO', 0);")
    for uf, _, _, _ in STATES:
        out.append("INSERT INTO TEstTributacaoEstados (IdTributacao, Estado, AliqVenda) VALUES (1, %s, %s);"
                   % (q(uf), ICMS_RATE[uf]))
    for pid, desc, unit, ncm, ean, _ in PRODUCTS:
        out.append("INSERT INTO TEstNCM (Codigo, Excecao, Descricao, IdGrupoICMS) VALUES (%s, 0, %s, 1);"
                   % (q(ncm), q(desc.split()[0])))
        out.append("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, Embalagem, QtdeEmbalagem, "
                   "UnidadeTributada, UndTributadaQtde, CodBarras, CodNcm, IdSubGrupo, IdTributacao, Ativo) VALUES "
                   "(%d, %d, %s, %s, 1, %s, 1, %s, %s, 1, 1, 'S');"
                   % (pid, pid, q(desc), q(unit), q(unit), q(gtin13(ean)), q(ncm)))
    out.append("INSERT INTO TEstTipoOperacao (IdOperacao, Descricao) VALUES (1, 'VENDA DE MERCADORIA');")
    out.append("INSERT INTO TEstNaturezaTipoOperacao (IdNatureza, IdGrupoICMS, IdOperacao) VALUES (1, 1, 1);")
    for cfop, desc in (("5102", "Venda de mercadoria adquirida ou recebida de terceiros"),
                       ("6102", "Venda de mercadoria adquirida ou recebida de terceiros (interestadual)")):
        out.append("INSERT INTO TGerCFOP (CFOP, Descricao) VALUES (%s, %s);" % (q(cfop), q(desc)))
    return out


def sped_inputs_sql():
    out = ["INSERT INTO TSpdContador (IdContador, Nome, CPF, CRC, Endereco, Numero, Bairro, IdCidade, CEP, Telefone, "
           "Email, NomeSistema) VALUES (1, 'Carlos Eduardo Contabilista', %s, 'SP-123456/O-7', 'Rua Líbero Badaró', "
           "'300', 'Centro', 3550, '01009000', '1131051234', 'contato@contabilidade.example', 'ERP');"
           % q(cpf("456789123"))]
    # The month's card receipts are computed from the card sales of the cash register. The ICMS a
    # month leaves to pay (E116) is due on a day of the next month under the state's revenue code, and
    # so is the ICMS-ST (E250).
    for co in COMPANIES:
        code, day = ICMS_OBLIGATION[CITY_BY_ID[co["cidade"]][5]]
        st_code, st_day = ICMS_ST_OBLIGATION
        own_uf = CITY_BY_ID[co["cidade"]][5]
        out.append("INSERT INTO TSpdParametros (Empresa, Perfil, Inicio, IdContador, ContaInventario, "
                   "MovimentoCartaoAuto, IcmsCodObrigacao, IcmsCodReceita, IcmsDiaVencimento, IcmsStCodObrigacao, "
                   "IcmsStCodReceita, IcmsStDiaVencimento) VALUES (%d, 'A', '01.01.2024', 1, '1.1.04.001', 'S', "
                   "'000', %s, %d, %s, %s, %d);" % (co["codigo"], q(code), day, q(st_code),
                                                    q(ICMS_ST_REVENUE[own_uf]), st_day))
        for uf, _, _, _ in STATES:
            if uf != own_uf:
                out.append("INSERT INTO TSpdReceitaST (Empresa, UF, CodReceita) VALUES (%d, %s, %s);"
                           % (co["codigo"], q(uf), q(GNRE_ST_REVENUE)))
    return out


def invoices_sql(invoices):
    out = []
    for inv in invoices:
        out.extend(issued_invoice_sql(inv, external=(inv.company["codigo"], inv.id_nota) == EXTERNAL_XML))
    return out


def main():
    today = datetime.date.today()
    lines = ["/* Demo ERP data generated on %s by db/demo/generate_demo.py. */" % today.isoformat()]
    output = sys.argv[1] if len(sys.argv) > 1 else None
    default_folder = os.path.join(os.path.dirname(os.path.abspath(output or "demo.sql")), "sped")
    sped_folder = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else default_folder)
    for part in (places_sql(), companies_sql(), people_sql(), products_sql(), sped_inputs_sql(),
                 invoices_sql(build_invoices(today)), fiscal_month.month_sql(today, sped_folder)):
        lines.extend(part)
    lines.append("COMMIT;")
    text = "\n".join(lines) + "\n"
    if output:
        with open(output, "w", encoding="utf-8") as out:
            out.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
