#!/usr/bin/python3
"""Writes the demo ERP data as SQL INSERTs (UTF-8) for isql-fb, to stdout or to the file given.

Two active companies and one inactive, with the places, customers, products and SPED inputs their
rows refer to, and a few dozen issued NF-e 4.00 documents (nfeProc) dated within the last 45 days
of the day the script runs, so the agent's export pass finds them pending. Run by
scripts/make-demo-db.sh, which creates the database from db/schema.sql first.

The documents follow the public NF-e 4.00 layout in the homologation environment (tpAmb 2). They
are not signed: the digest is the real SHA-1 of the infNFe text, the signature and certificate
values are placeholders.
"""

import base64
import datetime
import hashlib
import sys
import xml.dom.minidom
from decimal import ROUND_HALF_UP, Decimal

NS = "http://www.portalfiscal.inf.br/nfe"
CENTS = Decimal("0.01")

# Invoices are dated up to this many days back: the export window is 45 days counted by the
# database from its current date, and a margin keeps every invoice inside it on the day after.
MAX_AGE_DAYS = 40

STATES = [
    # UF, name, IBGE code, UTC offset of the documents' times
    ("SP", "São Paulo", 35, "-03:00"),
    ("MT", "Mato Grosso", 51, "-04:00"),
    ("RJ", "Rio de Janeiro", 33, "-03:00"),
]

CITIES = [
    # IdCidade, name, IBGE code, CEP, DDD, UF
    (3550, "São Paulo", 3550308, "01001000", "11", "SP"),
    (3551, "Campinas", 3509502, "13010000", "19", "SP"),
    (5103, "Cuiabá", 5103403, "78005000", "65", "MT"),
    (3304, "Rio de Janeiro", 3304557, "20010000", "21", "RJ"),
]
CITY_BY_ID = {c[0]: c for c in CITIES}


def cnpj(base12):
    """The 14-digit CNPJ of a 12-digit base, with its two check digits."""
    digits = [int(d) for d in base12]
    for weights in ([5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2], [6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2]):
        rest = sum(d * w for d, w in zip(digits, weights)) % 11
        digits.append(0 if rest < 2 else 11 - rest)
    return "".join(map(str, digits))


def cpf(base9):
    """The 11-digit CPF of a 9-digit base, with its two check digits."""
    digits = [int(d) for d in base9]
    for length in (9, 10):
        total = sum(d * w for d, w in zip(digits, range(length + 1, 1, -1)))
        rest = total * 10 % 11
        digits.append(0 if rest == 10 else rest)
    return "".join(map(str, digits))


def gtin13(base12):
    """The EAN-13 barcode of a 12-digit base."""
    total = sum(int(d) * (3 if i % 2 else 1) for i, d in enumerate(base12))
    return base12 + str((10 - total % 10) % 10)


def access_key_digit(key43):
    """Check digit of an NF-e access key: modulo 11 with weights 2 to 9 from the right."""
    total = sum(int(d) * (2 + i % 8) for i, d in enumerate(reversed(key43)))
    rest = total % 11
    return 0 if rest < 2 else 11 - rest


COMPANIES = [
    {
        "codigo": 1, "ativa": "S", "razao": "Tessaran Demonstração Comércio de Alimentos Ltda",
        "fantasia": "Mercado Demonstração", "cnpj": cnpj("112223330001"), "ie": "111222333444",
        "im": "1234567", "cnae": "4711302", "crt": "3", "endereco": "Rua da Consolação", "numero": "1200",
        "bairro": "Consolação", "cidade": 3550, "cep": "01302001", "fone": "1132145500",
        "email": "fiscal@mercado-demonstracao.example", "serie": 1, "primeiro_nnf": 1001,
    },
    {
        "codigo": 2, "ativa": "S", "razao": "Distribuidora Exemplo do Centro-Oeste Ltda",
        "fantasia": "Exemplo Distribuidora", "cnpj": cnpj("445556660001"), "ie": "13344455566",
        "im": "", "cnae": "4639701", "crt": "1", "endereco": "Avenida Historiador Rubens de Mendonça",
        "numero": "2254", "bairro": "Bosque da Saúde", "cidade": 5103, "cep": "78050000",
        "fone": "6536241000", "email": "nfe@exemplo-distribuidora.example", "serie": 2, "primeiro_nnf": 501,
    },
    {
        "codigo": 3, "ativa": "N", "razao": "Empresa Inativa de Testes Ltda", "fantasia": "Inativa Testes",
        "cnpj": cnpj("778889990001"), "ie": "112233445566", "im": "", "cnae": "4712100", "crt": "3",
        "endereco": "Rua Barão de Jaguara", "numero": "50", "bairro": "Centro", "cidade": 3551,
        "cep": "13015001", "fone": "1932310000", "email": "", "serie": 1, "primeiro_nnf": 1,
    },
]

CUSTOMERS = [
    # IdPessoa, F/J, name, document, IE, street, number, district, city
    (101, "F", "Maria Aparecida dos Santos", cpf("123456789"), "", "Rua Augusta", "455", "Cerqueira César", 3550),
    (102, "F", "João Carlos Pereira", cpf("987654321"), "", "Rua Frei Caneca", "78", "Consolação", 3550),
    (103, "J", "Padaria Pão Quente Ltda", cnpj("556667770001"), "114455667788", "Avenida Paulista", "1578",
     "Bela Vista", 3550),
    (104, "J", "Restaurante Sabor Carioca Ltda", cnpj("223334440001"), "81234567", "Rua do Ouvidor", "60",
     "Centro", 3304),
    (105, "F", "Ana Beatriz Oliveira", cpf("321654987"), "", "Rua Barão de Melgaço", "2100", "Centro Sul", 5103),
    (106, "J", "Mercearia Cuiabana Ltda", cnpj("667778880001"), "13312345678", "Avenida Getúlio Vargas", "900",
     "Centro Norte", 5103),
]
CUSTOMERS_OF = {1: [101, 102, 103, 104], 2: [105, 106], 3: [101]}

PRODUCTS = [
    # IdProduto, description, unit, NCM, EAN base, unit price
    (1, "Arroz Branco Tipo 1 5kg", "PCT", "10063021", "789100000001", Decimal("27.90")),
    (2, "Feijão Carioca Tipo 1 1kg", "PCT", "07133399", "789100000002", Decimal("8.49")),
    (3, "Café Torrado e Moído 500g", "PCT", "09012100", "789100000003", Decimal("18.75")),
    (4, "Óleo de Soja Refinado 900ml", "UN", "15079011", "789100000004", Decimal("7.99")),
    (5, "Açúcar Cristal 5kg", "PCT", "17019900", "789100000005", Decimal("22.40")),
]
UNITS = [("UN", "Unidade"), ("PCT", "Pacote"), ("CX", "Caixa")]

ICMS_RATE = {"SP": Decimal("18"), "MT": Decimal("17"), "RJ": Decimal("20")}
PIS_RATE, COFINS_RATE = Decimal("1.65"), Decimal("7.60")


def q(text):
    """An SQL string literal."""
    return "'" + str(text).replace("'", "''") + "'"


def money(value):
    return format(Decimal(value).quantize(CENTS, rounding=ROUND_HALF_UP), "f")


def esc(text):
    return str(text).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def el(name, value):
    return "<%s>%s</%s>" % (name, esc(value), name)


class Invoice:
    """One issued NF-e with its items, totals and document text."""

    def __init__(self, company, id_nota, nnf, emitted, customer_id, lines, status, exportada):
        self.company, self.id_nota, self.nnf = company, id_nota, nnf
        self.emitted, self.customer_id, self.lines = emitted, customer_id, lines
        self.status, self.exportada = status, exportada
        self.simples = company["crt"] == "1"
        self.uf = CITY_BY_ID[company["cidade"]][5]
        customer = next(c for c in CUSTOMERS if c[0] == customer_id)
        self.interstate = CITY_BY_ID[customer[8]][5] != self.uf
        self.cfop = "6102" if self.interstate else "5102"
        self.final_consumer = "0" if customer[4] else "1"  # a customer with an IE buys for resale
        self.items = []
        for seq, (product_id, quantity) in enumerate(lines, start=1):
            product = next(p for p in PRODUCTS if p[0] == product_id)
            total = (product[5] * quantity).quantize(CENTS, rounding=ROUND_HALF_UP)
            rate = Decimal("0") if self.simples else (Decimal("12") if self.interstate else ICMS_RATE[self.uf])
            icms = (total * rate / 100).quantize(CENTS, rounding=ROUND_HALF_UP)
            pis = Decimal("0") if self.simples else (total * PIS_RATE / 100).quantize(CENTS, rounding=ROUND_HALF_UP)
            cofins = Decimal("0") if self.simples else (total * COFINS_RATE / 100).quantize(CENTS,
                                                                                            rounding=ROUND_HALF_UP)
            self.items.append({"seq": seq, "product": product, "qty": Decimal(quantity), "total": total,
                               "rate": rate, "icms": icms, "pis": pis, "cofins": cofins})
        self.vprod = sum(i["total"] for i in self.items)
        self.vbc = Decimal("0") if self.simples else self.vprod
        self.vicms = sum(i["icms"] for i in self.items)
        self.vpis = sum(i["pis"] for i in self.items)
        self.vcofins = sum(i["cofins"] for i in self.items)
        self.vnf = self.vprod
        state = next(s for s in STATES if s[0] == self.uf)
        self.cuf, self.offset = state[2], state[3]
        self.cnf = "%08d" % ((id_nota * 7919 + company["codigo"] * 104729) % 100000000)
        key43 = "%02d%s%s55%03d%09d1%s" % (self.cuf, emitted.strftime("%y%m"), company["cnpj"], company["serie"],
                                           nnf, self.cnf)
        self.cdv = access_key_digit(key43)
        self.chave = key43 + str(self.cdv)
        assert len(self.chave) == 44

    def customer_xml(self):
        c = next(c for c in CUSTOMERS if c[0] == self.customer_id)
        city = CITY_BY_ID[c[8]]
        doc = el("CPF", c[3]) if c[1] == "F" else el("CNPJ", c[3])
        ind_ie = "1" if c[4] else "9"
        address = ("<enderDest>" + el("xLgr", c[5]) + el("nro", c[6]) + el("xBairro", c[7]) + el("cMun", city[2]) +
                   el("xMun", city[1]) + el("UF", city[5]) + el("CEP", city[3]) + el("cPais", "1058") +
                   el("xPais", "BRASIL") + "</enderDest>")
        ie = el("IE", c[4]) if c[4] else ""
        # Homologation rule: the recipient's name is this fixed text.
        return ("<dest>" + doc + el("xNome", "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL") + address +
                el("indIEDest", ind_ie) + ie + "</dest>")

    def item_xml(self, item):
        p = item["product"]
        ean = gtin13(p[4])
        unit_price = format(p[5].quantize(Decimal("0.0000000001")), "f")
        prod = ("<prod>" + el("cProd", "%06d" % p[0]) + el("cEAN", ean) + el("xProd", p[1]) + el("NCM", p[3]) +
                el("CFOP", self.cfop) + el("uCom", p[2]) + el("qCom", format(item["qty"], ".4f")) +
                el("vUnCom", unit_price) + el("vProd", money(item["total"])) + el("cEANTrib", ean) +
                el("uTrib", p[2]) + el("qTrib", format(item["qty"], ".4f")) + el("vUnTrib", unit_price) +
                el("indTot", "1") + "</prod>")
        if self.simples:
            icms = "<ICMS><ICMSSN102>" + el("orig", "0") + el("CSOSN", "102") + "</ICMSSN102></ICMS>"
            pis = ("<PIS><PISOutr>" + el("CST", "99") + el("vBC", "0.00") + el("pPIS", "0.0000") +
                   el("vPIS", "0.00") + "</PISOutr></PIS>")
            cofins = ("<COFINS><COFINSOutr>" + el("CST", "99") + el("vBC", "0.00") + el("pCOFINS", "0.0000") +
                      el("vCOFINS", "0.00") + "</COFINSOutr></COFINS>")
        else:
            icms = ("<ICMS><ICMS00>" + el("orig", "0") + el("CST", "00") + el("modBC", "3") +
                    el("vBC", money(item["total"])) + el("pICMS", format(item["rate"], ".4f")) +
                    el("vICMS", money(item["icms"])) + "</ICMS00></ICMS>")
            pis = ("<PIS><PISAliq>" + el("CST", "01") + el("vBC", money(item["total"])) +
                   el("pPIS", format(PIS_RATE, ".4f")) + el("vPIS", money(item["pis"])) + "</PISAliq></PIS>")
            cofins = ("<COFINS><COFINSAliq>" + el("CST", "01") + el("vBC", money(item["total"])) +
                      el("pCOFINS", format(COFINS_RATE, ".4f")) + el("vCOFINS", money(item["cofins"])) +
                      "</COFINSAliq></COFINS>")
        return '<det nItem="%d">%s<imposto>%s%s%s</imposto></det>' % (item["seq"], prod, icms, pis, cofins)

    def inf_nfe(self):
        co = self.company
        city = CITY_BY_ID[co["cidade"]]
        dh_emi = self.emitted.strftime("%Y-%m-%dT%H:%M:%S") + self.offset
        ide = ("<ide>" + el("cUF", self.cuf) + el("cNF", self.cnf) + el("natOp", "VENDA DE MERCADORIA") +
               el("mod", "55") + el("serie", co["serie"]) + el("nNF", self.nnf) + el("dhEmi", dh_emi) +
               el("dhSaiEnt", dh_emi) + el("tpNF", "1") + el("idDest", "2" if self.interstate else "1") +
               el("cMunFG", city[2]) + el("tpImp", "1") + el("tpEmis", "1") + el("cDV", self.cdv) +
               el("tpAmb", "2") + el("finNFe", "1") + el("indFinal", self.final_consumer) + el("indPres", "1") +
               el("procEmi", "0") + el("verProc", "ERP 2026.11") + "</ide>")
        emit = ("<emit>" + el("CNPJ", co["cnpj"]) + el("xNome", co["razao"]) + el("xFant", co["fantasia"]) +
                "<enderEmit>" + el("xLgr", co["endereco"]) + el("nro", co["numero"]) + el("xBairro", co["bairro"]) +
                el("cMun", city[2]) + el("xMun", city[1]) + el("UF", city[5]) + el("CEP", co["cep"]) +
                el("cPais", "1058") + el("xPais", "BRASIL") + el("fone", co["fone"]) + "</enderEmit>" +
                el("IE", co["ie"]) + (el("IM", co["im"]) + el("CNAE", co["cnae"]) if co["im"] else "") +
                el("CRT", co["crt"]) + "</emit>")
        total = ("<total><ICMSTot>" + el("vBC", money(self.vbc)) + el("vICMS", money(self.vicms)) +
                 el("vICMSDeson", "0.00") + el("vFCP", "0.00") + el("vBCST", "0.00") + el("vST", "0.00") +
                 el("vFCPST", "0.00") + el("vFCPSTRet", "0.00") + el("vProd", money(self.vprod)) +
                 el("vFrete", "0.00") + el("vSeg", "0.00") + el("vDesc", "0.00") + el("vII", "0.00") +
                 el("vIPI", "0.00") + el("vIPIDevol", "0.00") + el("vPIS", money(self.vpis)) +
                 el("vCOFINS", money(self.vcofins)) + el("vOutro", "0.00") + el("vNF", money(self.vnf)) +
                 "</ICMSTot></total>")
        transp = "<transp>" + el("modFrete", "9") + "</transp>"
        pag = ("<pag><detPag>" + el("indPag", "0") + el("tPag", "01") + el("vPag", money(self.vnf)) +
               "</detPag></pag>")
        extra = "<infAdic>" + el("infCpl", "Documento emitido em ambiente de homologação, sem valor fiscal.") + "</infAdic>"
        items = "".join(self.item_xml(i) for i in self.items)
        return ('<infNFe Id="NFe%s" versao="4.00">' % self.chave + ide + emit + self.customer_xml() + items + total +
                transp + pag + extra + "</infNFe>")

    def xml(self):
        inf = self.inf_nfe()
        digest = base64.b64encode(hashlib.sha1(inf.encode("utf-8")).digest()).decode()
        placeholder = base64.b64encode(hashlib.sha256(self.chave.encode()).digest() * 8).decode()
        signature = ('<Signature xmlns="http://www.w3.org/2000/09/xmldsig#"><SignedInfo>'
                     '<CanonicalizationMethod Algorithm="http://www.w3.org/TR/2001/REC-xml-c14n-20010315"/>'
                     '<SignatureMethod Algorithm="http://www.w3.org/2000/09/xmldsig#rsa-sha1"/>'
                     '<Reference URI="#NFe%s"><Transforms>'
                     '<Transform Algorithm="http://www.w3.org/2000/09/xmldsig#enveloped-signature"/>'
                     '<Transform Algorithm="http://www.w3.org/TR/2001/REC-xml-c14n-20010315"/></Transforms>'
                     '<DigestMethod Algorithm="http://www.w3.org/2000/09/xmldsig#sha1"/>'
                     '<DigestValue>%s</DigestValue></Reference></SignedInfo>'
                     '<SignatureValue>%s</SignatureValue><KeyInfo><X509Data><X509Certificate>%s'
                     '</X509Certificate></X509Data></KeyInfo></Signature>') % (self.chave, digest, placeholder,
                                                                               placeholder)
        received = (self.emitted + datetime.timedelta(seconds=37)).strftime("%Y-%m-%dT%H:%M:%S") + self.offset
        protocol = "1%02d%s%010d" % (self.cuf, self.emitted.strftime("%y"), self.id_nota * 1000 + self.company["codigo"])
        prot = ('<protNFe versao="4.00"><infProt>' + el("tpAmb", "2") + el("verAplic", "SVRS202611101500") +
                el("chNFe", self.chave) + el("dhRecbto", received) + el("nProt", protocol) + el("digVal", digest) +
                el("cStat", "100") + el("xMotivo", "Autorizado o uso da NF-e") + "</infProt></protNFe>")
        text = ('<?xml version="1.0" encoding="UTF-8"?><nfeProc xmlns="%s" versao="4.00"><NFe xmlns="%s">%s%s</NFe>%s'
                '</nfeProc>') % (NS, NS, inf, signature, prot)
        xml.dom.minidom.parseString(text.encode("utf-8"))  # well-formed, or the script stops here
        return text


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
            invoices.append(Invoice(co, id_nota, co["primeiro_nnf"] + n, emitted, customers[n % len(customers)],
                                    lines, status, exportada))
    return invoices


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
    for co in COMPANIES:
        out.append("INSERT INTO TSpdParametros (Empresa, Perfil, Inicio, IdContador, ContaInventario) VALUES "
                   "(%d, 'A', '01.01.2024', 1, '1.1.04.001');" % co["codigo"])
    return out


def invoices_sql(invoices):
    out = []
    for inv in invoices:
        co = inv.company["codigo"]
        text = inv.xml()
        external = (co, inv.id_nota) == EXTERNAL_XML
        out.append(
            "INSERT INTO TNFeNota (Empresa, IdNota, Chave, XML_NFe, DataEmissao, Data_Emissao, DataSPED, Status, "
            "Exportada, IdCliente, IdNatureza, Modelo, Serie, nNF, TPNF, TipoVenda, Impressa, VerProc, TT_VPROD, "
            "TT_VNF, TT_VBC, TT_VICMS, TT_VPIS, TT_VCOFINS) VALUES (%d, %d, %s, %s, %s, %s, %s, %s, %s, %d, 1, '55', "
            "%d, %d, 1, 1, 'S', 'ERP 2026.11', %s, %s, %s, %s, %s, %s);"
            % (co, inv.id_nota, q(inv.chave), "NULL" if external else q(text), q(inv.emitted.strftime("%d.%m.%Y")),
               q(inv.emitted.strftime("%d.%m.%Y %H:%M:%S")), q(inv.emitted.strftime("%d.%m.%Y")), q(inv.status),
               q(inv.exportada), inv.customer_id, inv.company["serie"], inv.nnf, money(inv.vprod), money(inv.vnf),
               money(inv.vbc), money(inv.vicms), money(inv.vpis), money(inv.vcofins)))
        if external:
            out.append("INSERT INTO TNFeXmlExterno (Empresa, IdNota, XML) VALUES (%d, %d, %s);"
                       % (co, inv.id_nota, q(text)))
        for item in inv.items:
            p = item["product"]
            out.append(
                "INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto, TribEAN, "
                "TribEmbalagem, TribQtde, TribUnitario) VALUES (%d, %d, %d, %d, %s, %s, %s, %s, %s, %s);"
                % (co, inv.id_nota, item["seq"], p[0], item["qty"], money(item["total"]), q(gtin13(p[4])), q(p[2]),
                   item["qty"], p[5]))
            out.append(
                "INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdNota, IdSequencia, CFOP, ICMS_CST, ICMS_CSOSN, "
                "ICMS_VBC, ICMS_PICMS, ICMS_VICMS, PIS_CST, PIS_VBC, PIS_VPIS, COFINS_CST, COFINS_VBC, COFINS_VCOFINS) "
                "VALUES (%d, %d, %d, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s);"
                % (co, inv.id_nota, item["seq"], q(inv.cfop), "NULL" if inv.simples else "0",
                   "102" if inv.simples else "NULL", money(0 if inv.simples else item["total"]), item["rate"],
                   money(item["icms"]), q("99" if inv.simples else "01"), money(0 if inv.simples else item["total"]),
                   money(item["pis"]), q("99" if inv.simples else "01"), money(0 if inv.simples else item["total"]),
                   money(item["cofins"])))
    return out


def main():
    today = datetime.date.today()
    lines = ["/* Demo ERP data generated on %s by db/demo/generate_demo.py. */" % today.isoformat()]
    for part in (places_sql(), companies_sql(), people_sql(), products_sql(), sped_inputs_sql(),
                 invoices_sql(build_invoices(today))):
        lines.extend(part)
    lines.append("COMMIT;")
    text = "\n".join(lines) + "\n"
    if len(sys.argv) > 1:
        with open(sys.argv[1], "w", encoding="utf-8") as out:
            out.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
