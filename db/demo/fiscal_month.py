"""The previous calendar month's fiscal movement of the demo's active companies, for their SPED Fiscal
file: goods purchases with the supplier's NF-e kept as XML (some on term, with their bill), a freight
CT-e and electricity bills; sales as NF-e to registered customers (one cancelled, one number voided)
and as NFC-e to consumers (one cancelled), part of them paid by card through an acquirer, with the
cash-register records the month's card receipts are computed from; the stock inventory whose file is
the month's (taken at the end of the second month before it, as the year-end one of 31 December is
February's); and the SPED switches, with the absolute folder where the agent writes the files.

Every document of the month lies on its days 1 to 28, so the same plan fits every month. The sales
were exported in their own month, so the export pass of today's run leaves them alone.
"""

import datetime
from decimal import Decimal

from demo_base import (COMPANIES, COFINS_RATE, CITY_BY_ID, CUSTOMER_BY_ID, PIS_RATE, PRODUCTS, Invoice,
                       access_key_digit, cnpj, issued_invoice_sql, money, party, q, round_cents, state_registration)

SUPPLIERS = {
    # Goods suppliers issue NF-e; they take the form of the demo companies to issue them.
    201: {"codigo": 201, "razao": "Atacadista Paulista de Alimentos Ltda", "fantasia": "Atacadista Paulista",
          "cnpj": cnpj("600700800001"), "ie": state_registration("SP", "2441234561"), "im": "", "cnae": "4637199",
          "crt": "3", "endereco": "Rodovia Anhanguera", "numero": "98", "bairro": "Jardim Santa Mônica",
          "cidade": 3551, "cep": "13082000", "fone": "1932501000", "serie": 1},
    202: {"codigo": 202, "razao": "Cerealista Mato-Grossense Ltda", "fantasia": "Cerealista MT",
          "cnpj": cnpj("610710810001"), "ie": state_registration("MT", "1312345670"), "im": "", "cnae": "4632001",
          "crt": "3", "endereco": "Avenida Fernando Corrêa da Costa", "numero": "3100", "bairro": "Coxipó",
          "cidade": 5103, "cep": "78060000", "fone": "6530521000", "serie": 1},
    203: {"codigo": 203, "razao": "Transportadora Rodovia Central Ltda", "cnpj": cnpj("620720820001"),
          "ie": state_registration("SP", "2456789011"), "endereco": "Rua do Gasômetro", "numero": "410",
          "bairro": "Brás", "cidade": 3550, "cep": "03004000"},
    204: {"codigo": 204, "razao": "Distribuidora de Energia Demonstração S.A.", "cnpj": cnpj("630730830001"),
          "ie": state_registration("SP", "1109876541"), "endereco": "Avenida das Nações Unidas", "numero": "14401",
          "bairro": "Vila Gertrudes", "cidade": 3550, "cep": "04794000"},
    205: {"codigo": 205, "razao": "Energia Mato Grosso Demonstração S.A.", "cnpj": cnpj("640740840001"),
          "ie": state_registration("MT", "1323456780"), "endereco": "Rua Voluntários da Pátria", "numero": "50",
          "bairro": "Centro Norte", "cidade": 5103, "cep": "78005180"},
}

OPERATIONS = [
    # IdOperacao, description; all of them move the fiscal stock, so the SPED file takes them.
    (1, "COMPRA PARA COMERCIALIZAÇÃO"),
    (2, "AQUISIÇÃO DE SERVIÇO DE TRANSPORTE"),
    (3, "AQUISIÇÃO DE ENERGIA ELÉTRICA"),
]
ENTRY_CFOPS = [
    ("1102", "Compra para comercialização"),
    ("2102", "Compra para comercialização (interestadual)"),
    ("1253", "Compra de energia elétrica por estabelecimento comercial"),
    ("2353", "Aquisição de serviço de transporte por estabelecimento comercial (interestadual)"),
]

ACQUIRER = {"id": 301, "nome": "Demonstração Meios de Pagamento S.A.", "cnpj": cnpj("334445550001"),
            "endereco": "Alameda Grajaú", "numero": "219", "bairro": "Alphaville", "cidade": 3551, "cep": "06454050"}

# What each company did in the month. Purchases: supplier, day, installments (0: cash), lines of
# (product, quantity, unit cost). Freight and energy: supplier, day, value, ICMS rate. Sales: the
# days of the NF-e and their customers, the number of NFC-e, which of them is cancelled.
PLAN = {
    1: {
        "purchases": [
            (201, 3, 0, [(1, 40, "19.50"), (2, 100, "5.90"), (3, 60, "12.80")]),
            (202, 9, 3, [(4, 120, "5.10"), (5, 50, "15.70")]),
            (201, 17, 0, [(1, 30, "19.70"), (3, 40, "12.90")]),
            (201, 23, 2, [(2, 80, "6.00"), (4, 60, "5.20"), (5, 30, "15.90")]),
        ],
        # The electricity bill carries its ICMS, but the company takes no credit of it (parameter 483
        # lists the goods' CFOPs only): the file has the bill without ICMS, and the month's credits
        # are the goods purchases'. The carrier's CT-e has no ICMS.
        "freight": [(203, 9, "185.00", "0")],
        "energy": [(204, 14, "845.30", "18")],
        "nfe": [(2, 103), (6, 104), (11, 101), (15, 103), (20, 102), (26, 104)],
        "nfe_cancelled": 15, "nfe_voided_day": 21, "nfe_first": 901,
        "nfce": 30, "nfce_cancelled": 17,
        # The layout has no items under an NFC-e: the switch that would ask for them is off.
        "switches": {"SpedGeraInventario": "1", "SpedGeraCartoes": "1", "SpedGeraFaturaNotas": "1",
                     "SpedAproveitaCreditoICMS": "1", "SpedGeraItensMod65": "0"},
        "pis_cofins": ("50", PIS_RATE, COFINS_RATE),
    },
    2: {
        "purchases": [
            (202, 4, 0, [(1, 25, "19.90"), (4, 60, "5.30")]),
            (201, 11, 2, [(2, 70, "6.10"), (3, 30, "13.20"), (5, 20, "16.00")]),
        ],
        "freight": [],
        # A company of the Simples Nacional takes no ICMS credit: the file has its bill without ICMS.
        "energy": [(205, 14, "392.75", "17")],
        "nfe": [(5, 106), (13, 105), (22, 106)],
        "nfe_cancelled": None, "nfe_voided_day": None, "nfe_first": 401,
        "nfce": 20, "nfce_cancelled": 9,
        # The NFC-e go into the file with their C190 only.
        "switches": {"SpedGeraInventario": "1", "SpedGeraCartoes": "1", "SpedGeraItensMod65": "0"},
        "pis_cofins": ("70", Decimal("0"), Decimal("0")),
    },
}

INVENTORY = [(1, "180", "19.40"), (2, "420", "5.85"), (3, "150", "12.70"), (4, "300", "5.05"), (5, "90", "15.60")]

# Ids of the month's rows, apart from those of the export invoices (1 to 24).
NFE_ID, VOIDED_ID, NFCE_ID = 101, 199, 301


def previous_month(today):
    """The first day of the calendar month before `today`."""
    return (today.replace(day=1) - datetime.timedelta(days=1)).replace(day=1)


def at(first, day, hour=10, minute=0):
    return datetime.datetime.combine(first.replace(day=day), datetime.time(hour, minute))


def sql_date(value):
    return q(value.strftime("%d.%m.%Y"))


def company(codigo):
    return next(c for c in COMPANIES if c["codigo"] == codigo)


def uf_of(entity):
    return CITY_BY_ID[entity["cidade"]][5]


def registrations_sql():
    out = []
    for s in SUPPLIERS.values():
        out.append("INSERT INTO TPagFornecedor (IdFornecedor, Nome, Tipo, CpfCnpj, RGIE, IdCidade, Endereco, Numero, "
                   "Bairro, Cep) VALUES (%d, %s, 'J', %s, %s, %d, %s, %s, %s, %s);"
                   % (s["codigo"], q(s["razao"]), q(s["cnpj"]), q(s["ie"]), s["cidade"], q(s["endereco"]),
                      q(s["numero"]), q(s["bairro"]), q(s["cep"])))
    for op, desc in OPERATIONS:
        out.append("INSERT INTO TNFNOperacao (IdOperacao, Descricao, MovimentaEstoqueContabil) VALUES (%d, %s, 'S');"
                   % (op, q(desc)))
    for cfop, desc in ENTRY_CFOPS:
        out.append("INSERT INTO TGerCFOP (CFOP, Descricao) VALUES (%s, %s);" % (q(cfop), q(desc)))
    a = ACQUIRER
    out.append("INSERT INTO TGerPessoa (IdPessoa, Pessoa, Nome, Fantasia, CPFCNPJ, RGIE, RegimeTributario, indIEDest, "
               "Endereco, Numero, Bairro, IdCidade, CEP, Usuario) VALUES (%d, 'J', %s, %s, %s, '', '3', '9', %s, %s, "
               "%s, %d, %s, 'DEMO');" % (a["id"], q(a["nome"]), q(a["nome"]), q(a["cnpj"]), q(a["endereco"]),
                                         q(a["numero"]), q(a["bairro"]), a["cidade"], q(a["cep"])))
    return out


class Ids:
    """The next id of each of a company's tables."""

    def __init__(self):
        self.purchase = 0
        self.movement = 0

    def next_purchase(self):
        self.purchase += 1
        return self.purchase

    def next_movement(self):
        self.movement += 1
        return self.movement


def installments_of(total, count, emitted):
    """`count` monthly installments of a total, the last taking the rounding."""
    each = round_cents(total / count)
    values = [each] * (count - 1) + [total - each * (count - 1)]
    return [(n, emitted.date() + datetime.timedelta(days=30 * n), v) for n, v in enumerate(values, start=1)]


def goods_purchase_sql(co, ids, first, purchase, pis_cofins):
    supplier_id, day, installments, lines = purchase
    supplier = SUPPLIERS[supplier_id]
    id_nota = ids.next_purchase()
    emitted = at(first, day, 9 + day % 6, (day * 7) % 60)
    doc = Invoice(supplier, id_nota, 40000 + co["codigo"] * 100 + id_nota, emitted, party(co),
                  [(p, n, Decimal(price)) for p, n, price in lines], "P", "N")
    if installments:
        doc.installments = installments_of(doc.vnf, installments, emitted)
    arrival = emitted.date() + datetime.timedelta(days=1)
    cfop = "1102" if uf_of(supplier) == uf_of(co) else "2102"
    out = ["INSERT INTO TNFNNota (Empresa, IdNota, IdOperacao, IdFornecedor, Situacao, Nota, ChaveAcesso, Modelo, "
           "Serie, TipoPagamento, DataSPED, DataEmissao, DataChegada, EntradaSaida, CFOP, TotalNota, TotalProdutos, "
           "FreteNotaTipo, IcmsBaseCalculo, IcmsValor, XML) VALUES (%d, %d, 1, %d, 'CONCLUIDA', %d, %s, '55', '1', "
           "%d, %s, %s, %s, 'ENTRADA', %s, %s, %s, 9, %s, %s, %s);"
           % (co["codigo"], id_nota, supplier_id, doc.nnf, q(doc.chave), 1 if installments else 0, sql_date(arrival),
              sql_date(emitted), sql_date(arrival), q(cfop), money(doc.vnf), money(doc.vprod), money(doc.vbc),
              money(doc.vicms), q(doc.xml()))]
    cst_pis, pis_rate, cofins_rate = pis_cofins
    for item in doc.items:
        movement = ids.next_movement()
        total = item["total"]
        pis, cofins = round_cents(total * pis_rate / 100), round_cents(total * cofins_rate / 100)
        base = total if pis_rate else Decimal("0")
        out.append("INSERT INTO TEstProdutoMovimento (Empresa, IdMovimento, IdNotaEntrada, IdProduto, Qtde, Valor, "
                   "TotalBruto, TotalLiquido, Valido) VALUES (%d, %d, %d, %d, %s, %s, %s, %s, 'S');"
                   % (co["codigo"], movement, id_nota, item["product"][0], item["qty"], item["price"], money(total),
                      money(total)))
        out.append("INSERT INTO TNFNProduto (Empresa, IdMovimento, CFOP, CSTIcms, IcmsBaseCalculo, IcmsAliquota, "
                   "IcmsValor, PisCST, PisBaseCalculo, PisAliquota, PisValor, CofinsCST, CofinsBaseCalculo, "
                   "CofinsAliquota, CofinsValor, XML_NITEM) VALUES (%d, %d, %s, '000', %s, %s, %s, %s, %s, %s, %s, %s, "
                   "%s, %s, %s, %d);"
                   % (co["codigo"], movement, q(cfop), money(total), item["rate"], money(item["icms"]), q(cst_pis),
                      money(base), pis_rate, money(pis), q(cst_pis), money(base), cofins_rate, money(cofins),
                      item["seq"]))
    return out


def cte_key(supplier, emitted, number):
    key43 = "35%s%s57001%09d1%08d" % (emitted.strftime("%y%m"), supplier["cnpj"], number, number * 7 % 100000000)
    return key43 + str(access_key_digit(key43))


def freight_sql(co, ids, first, freight):
    """A CT-e of the freight of a purchase (block D, D100/D190)."""
    supplier_id, day, value, rate = freight
    supplier = SUPPLIERS[supplier_id]
    id_nota = ids.next_purchase()
    emitted = at(first, day, 14)
    number = 7000 + co["codigo"] * 100 + id_nota
    value, rate = Decimal(value), Decimal(rate)
    return ["INSERT INTO TNFNNota (Empresa, IdNota, IdOperacao, IdFornecedor, Situacao, Nota, ChaveAcesso, Modelo, "
            "Serie, DataSPED, DataEmissao, DataChegada, EntradaSaida, CFOP, TotalNota, FreteNotaTipo, IcmsCST, "
            "IcmsBaseCalculo, IcmsAliquota, IcmsValor, ValorOperacao, ValorCobradoParaTerceiros) VALUES (%d, %d, 2, "
            "%d, 'CONCLUIDA', %d, %s, '57', '1', %s, %s, %s, 'ENTRADA', '2353', %s, 1, '000', %s, %s, %s, %s, %s);"
            % (co["codigo"], id_nota, supplier_id, number, q(cte_key(supplier, emitted, number)), sql_date(emitted),
               sql_date(emitted), sql_date(emitted), money(value), money(value), rate,
               money(round_cents(value * rate / 100)), money(value), money(value))]


def energy_sql(co, ids, first, energy):
    """An electricity bill, model 06 (block C, C500/C590)."""
    supplier_id, day, value, rate = energy
    id_nota = ids.next_purchase()
    emitted = at(first, day, 8)
    value, rate = Decimal(value), Decimal(rate)
    return ["INSERT INTO TNFNNota (Empresa, IdNota, IdOperacao, IdFornecedor, Situacao, Nota, Modelo, Serie, DataSPED, "
            "DataEmissao, DataChegada, EntradaSaida, CFOP, TotalNota, IcmsCST, IcmsBaseCalculo, IcmsAliquota, "
            "IcmsValor, ValorOperacao, ValorPIS, ValorCOFINS, TipoLigacao, GrupoTensao, ClasseConsumo) VALUES (%d, %d, "
            "3, %d, 'CONCLUIDA', %d, '06', '1', %s, %s, %s, 'ENTRADA', '1253', %s, '000', %s, %s, %s, %s, %s, %s, 3, "
            "'12', '01');"
            % (co["codigo"], id_nota, supplier_id, 880000 + co["codigo"] * 100 + id_nota,
               sql_date(emitted + datetime.timedelta(days=2)), sql_date(emitted), sql_date(emitted), money(value),
               money(value), rate, money(round_cents(value * rate / 100)), money(value),
               money(round_cents(value * PIS_RATE / 100)), money(round_cents(value * COFINS_RATE / 100)))]


def nfe_sales(co, first, plan):
    docs = []
    for n, (day, customer) in enumerate(plan["nfe"]):
        lines = [(1 + (n + k) % len(PRODUCTS), 2 + (n * 5 + k * 3) % 9) for k in range(1 + n % 3)]
        status = "C" if day == plan["nfe_cancelled"] else "P"
        docs.append(Invoice(co, NFE_ID + n, plan["nfe_first"] + n,
                            at(first, day, 9 + n % 8, (n * 11) % 60), CUSTOMER_BY_ID[customer], lines, status, "S"))
    return docs


def nfce_sales(co, first, plan):
    """Consumer sales spread over the month; every third is paid by card, credit and debit in turn."""
    docs = []
    for n in range(plan["nfce"]):
        day = 1 + (n * 28) // plan["nfce"]
        lines = [(1 + (n * 3 + k) % len(PRODUCTS), 1 + (n + k) % 3) for k in range(1 + n % 2)]
        payment = ("03" if n % 6 == 2 else "04", ACQUIRER["cnpj"]) if n % 3 == 2 else ("01", None)
        status = "C" if n + 1 == plan["nfce_cancelled"] else "P"
        docs.append(Invoice(co, NFCE_ID + n, 1 + n, at(first, day, 8 + n % 11, (n * 17) % 60), None, lines, status,
                            "S", model="65", payment=payment))
    return docs


def voided_sql(co, first, plan):
    """A number the company voided (inutilizada): no document, only its row."""
    if plan["nfe_voided_day"] is None:
        return []
    day = first.replace(day=plan["nfe_voided_day"])
    return ["INSERT INTO TNFeNota (Empresa, IdNota, DataEmissao, DataSPED, Status, Exportada, Modelo, Serie, nNF) "
            "VALUES (%d, %d, %s, %s, 'Z', 'S', '55', %d, %d);"
            % (co["codigo"], VOIDED_ID, sql_date(day), sql_date(day), co["serie"],
               plan["nfe_first"] + len(plan["nfe"]))]


def card_records_sql(co, docs):
    """The cash-register records of the card sales, from which the month's card receipts are summed."""
    out = []
    for doc in docs:
        tpag, acquirer = doc.payment
        if not acquirer or doc.status != "P":
            continue
        out.append("INSERT INTO TRegRegistro (Empresa, IdRegistro, Data, IdPedido, Valido) VALUES (%d, %d, %s, %d, 1);"
                   % (co["codigo"], doc.id_nota, sql_date(doc.emitted), doc.id_nota))
        out.append("INSERT INTO TRegRegistroForma (Empresa, IdRegistro, TipoForma, TipoValor, Valor, cnpj_adquirente, "
                   "IdAdquirente) VALUES (%d, %d, 3, %d, %s, %s, %d);"
                   % (co["codigo"], doc.id_nota, 5 if tpag == "04" else 1, money(doc.vnf), q(acquirer), ACQUIRER["id"]))
    return out


def inventory_month(first):
    """The year and month whose inventory of motive 01 the file of `first`'s month presents: the
    second month before it (31 December in February's), the guide's last chance for it."""
    months = first.year * 12 + first.month - 1 - 2
    return months // 12, months % 12 + 1


def inventory_sql(co, first):
    """The stock counted at the end of the second month before the month's (motive 01)."""
    year, month = inventory_month(first)
    out = ["INSERT INTO TSPDInventario (Empresa, IdInventario, Ano, Mes, TipoArquivo, motivo_inventario, "
           "PrecoUtilizado) VALUES (%d, 1, %d, %d, 0, 1, 'CUSTO MÉDIO');" % (co["codigo"], year, month)]
    for product, quantity, cost in INVENTORY:
        out.append("INSERT INTO TSPDInventarioProduto (Empresa, IdInventario, IdProdutoPrincipal, Qtde, Custo, "
                   "CustoTipo) VALUES (%d, 1, %d, %s, %s, 'CUSTOFABRICA');" % (co["codigo"], product, quantity, cost))
    return out


def switches_sql(plan_by_company, sped_folder):
    out = []
    next_id = 1
    for codigo, plan in plan_by_company.items():
        # The E111 adjustment code comes from the company's own state's table 5.1.1 (UF, 0 for ICMS
        # proper, 2 for other credits): the built-in value of parameter 480 is a Mato Grosso code.
        uf = CITY_BY_ID[next(co for co in COMPANIES if co["codigo"] == codigo)["cidade"]][5]
        values = dict(plan["switches"], SpedCaminhoDoArquivo=sped_folder, SpedCod_AJ_Apur_ICMS=uf + "020001")
        for name, value in values.items():
            out.append("INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa) VALUES (%d, %s, %s, %d);"
                       % (next_id, q(name), q(value), codigo))
            next_id += 1
    return out


def company_month_sql(co, first, plan):
    ids = Ids()
    out = []
    for purchase in plan["purchases"]:
        out.extend(goods_purchase_sql(co, ids, first, purchase, plan["pis_cofins"]))
    for freight in plan["freight"]:
        out.extend(freight_sql(co, ids, first, freight))
    for energy in plan["energy"]:
        out.extend(energy_sql(co, ids, first, energy))
    nfce = nfce_sales(co, first, plan)
    for doc in nfe_sales(co, first, plan) + nfce:
        out.extend(issued_invoice_sql(doc))
    out.extend(voided_sql(co, first, plan))
    out.extend(card_records_sql(co, nfce))
    out.append("INSERT INTO TFinAdquirente (Empresa, IdAdquirente, Ativa) VALUES (%d, %d, 'S');"
               % (co["codigo"], ACQUIRER["id"]))
    out.extend(inventory_sql(co, first))
    return out


def month_sql(today, sped_folder):
    """The rows of the month before `today`; `sped_folder` is where the agent writes the files."""
    first = previous_month(today)
    out = ["/* Fiscal movement of %s for the SPED Fiscal file. */" % first.strftime("%m/%Y")]
    out.extend(registrations_sql())
    for codigo, plan in PLAN.items():
        out.extend(company_month_sql(company(codigo), first, plan))
    out.extend(switches_sql(PLAN, sped_folder))
    return out
