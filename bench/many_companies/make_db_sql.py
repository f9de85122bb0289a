#!/usr/bin/python3
"""Writes the SQL of a many-company ERP database for the many-company benchmark.

Every company is a copy of the demo's first company (its own code, CNPJ and state registration): the
demo's previous month of fiscal movement (purchases, freight, energy, NF-e and NFC-e sales, card
receipts, inventory) and INVOICES pending NF-e dated within the export window. The registry holds
PRODUCTS products and CUSTOMERS customers in all, shared by every company as in a real database: the
demo's few, which the documents use, plus plain rows that only make the registry larger.

A large month: MONTH_NFE more NF-e of four items each, issued in the month by the first company (the
size at which the engine's sorts of the month's items spill to temporary files).

Usage: make_db_sql.py OUTPUT.sql SPED_FOLDER COMPANIES INVOICES PRODUCTS CUSTOMERS [MONTH_NFE]
"""

import datetime
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "db", "demo"))

import demo_base  # noqa: E402
import fiscal_month  # noqa: E402
import generate_demo  # noqa: E402
from demo_base import CUSTOMER_BY_ID, PRODUCTS, Invoice, cnpj, gtin13, issued_invoice_sql, q, state_registration  # noqa: E402

# The month's rows take ids 101 to 330 (fiscal_month's NFE_ID, VOIDED_ID, NFCE_ID): pending invoices
# beyond the first hundred go above them.
HIGH_INVOICE_ID = 100000
FIRST_EXTRA_PRODUCT = 100000
FIRST_EXTRA_CUSTOMER = 1000000
# The large month's notes: ids and numbers clear of the pending invoices' and the demo month's.
FIRST_MONTH_NFE_ID = 10000000
FIRST_MONTH_NFE_NNF = 2000000


def make_companies(count):
    """Copies of the demo's first company; the other demo companies are left out."""
    model = dict(demo_base.COMPANIES[0])
    companies = []
    for codigo in range(1, count + 1):
        co = dict(model)
        co["codigo"] = codigo
        co["fantasia"] = "Mercado %04d" % codigo
        co["razao"] = "Mercado Copia %04d Comercio de Alimentos Ltda" % codigo
        co["cnpj"] = cnpj("%08d0001" % (11000000 + codigo))
        co["ie"] = state_registration("SP", "%010d" % (1110000000 + codigo))
        companies.append(co)
    return companies


def pending_invoices(co, count, today):
    customers = [101, 102, 103, 104]
    out = []
    for n in range(count):
        age = 1 + (n * 7 + 3) % generate_demo.MAX_AGE_DAYS
        emitted = datetime.datetime.combine(today - datetime.timedelta(days=age),
                                            datetime.time(8 + (n * 5) % 10, (n * 13) % 60, (n * 29) % 60))
        lines = [(1 + (n + k) % len(PRODUCTS), 1 + (n * 3 + k) % 6) for k in range(1 + n % 3)]
        id_nota = n + 1 if n < 100 else HIGH_INVOICE_ID + n
        inv = Invoice(co, id_nota, co["primeiro_nnf"] + n, emitted, CUSTOMER_BY_ID[customers[n % 4]], lines, "P", "N")
        out.extend(issued_invoice_sql(inv))
    return out


def large_month_sql(co, count, today):
    first = fiscal_month.previous_month(today)
    days = (today.replace(day=1) - first).days
    customers = [101, 102, 103, 104]
    out = []
    for n in range(count):
        lines = [(1 + (n + k) % len(PRODUCTS), 1 + (n * 3 + k) % 6) for k in range(4)]
        emitted = fiscal_month.at(first, 1 + n % days, 8 + n % 10, n % 60)
        inv = Invoice(co, FIRST_MONTH_NFE_ID + n, FIRST_MONTH_NFE_NNF + n, emitted, CUSTOMER_BY_ID[customers[n % 4]],
                      lines, "P", "S")
        out.extend(issued_invoice_sql(inv))
        if n % 1000 == 999:
            out.append("COMMIT;")
    return out


def extra_registry_sql(products, customers):
    out = []
    ncm = PRODUCTS[0][3]
    for i in range(max(0, products - len(PRODUCTS))):
        pid = FIRST_EXTRA_PRODUCT + i
        out.append("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, Embalagem, QtdeEmbalagem, "
                   "UnidadeTributada, UndTributadaQtde, CodBarras, CodNcm, IdSubGrupo, IdTributacao, Ativo) VALUES "
                   "(%d, %d, %s, 'UN', 1, 'UN', 1, %s, %s, 1, 1, 'S');"
                   % (pid, pid, q("Produto de cadastro %d" % pid), q(gtin13("78%010d" % i)), q(ncm)))
    for i in range(max(0, customers - len(demo_base.CUSTOMERS))):
        pid = FIRST_EXTRA_CUSTOMER + i
        out.append("INSERT INTO TGerPessoa (IdPessoa, Pessoa, Nome, Fantasia, CPFCNPJ, RGIE, RegimeTributario, "
                   "indIEDest, Endereco, Numero, Bairro, IdCidade, CEP, Usuario) VALUES (%d, 'F', %s, %s, %s, '', "
                   "'1', '9', 'Rua Augusta', '10', 'Centro', 3550, '01305000', 'BENCH');"
                   % (pid, q("Cliente %d" % pid), q("Cliente %d" % pid), q(demo_base.cpf("%09d" % (200000000 + i)))))
    return out


def main():
    output, sped_folder = sys.argv[1], os.path.abspath(sys.argv[2])
    n_companies, n_invoices, n_products, n_customers = (int(a) for a in sys.argv[3:7])
    month_nfe = int(sys.argv[7]) if len(sys.argv) > 7 else 0
    today = datetime.date.today()
    companies = make_companies(n_companies)
    # The demo's modules read these tables by name: fill the same objects in place.
    demo_base.COMPANIES[:] = companies
    demo_base.CUSTOMERS_OF.clear()
    demo_base.CUSTOMERS_OF.update({co["codigo"]: [101, 102, 103, 104] for co in companies})
    plan = fiscal_month.PLAN[1]
    fiscal_month.PLAN.clear()
    fiscal_month.PLAN.update({co["codigo"]: plan for co in companies})
    with open(output, "w", encoding="utf-8") as out:
        def put(lines):
            out.write("\n".join(lines))
            out.write("\n")
        put(generate_demo.places_sql())
        put(generate_demo.companies_sql())
        put(generate_demo.people_sql())
        put(generate_demo.products_sql())
        put(generate_demo.sped_inputs_sql())
        put(["COMMIT;"])
        put(extra_registry_sql(n_products, n_customers))
        put(["COMMIT;"])
        for co in companies:
            put(pending_invoices(co, n_invoices, today))
            put(["COMMIT;"])
        put(fiscal_month.month_sql(today, sped_folder))
        put(["COMMIT;"])
        if month_nfe:
            put(large_month_sql(companies[0], month_nfe, today))
            put(["COMMIT;"])


if __name__ == "__main__":
    main()
