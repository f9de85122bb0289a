"""What the demo's documents share: the places, companies, customers and products of the demo ERP,
the text helpers of its SQL and XML, and the issued NF-e / NFC-e document with its items, totals and
text (nfeProc). Used by generate_demo.py (the invoices the export pass finds pending) and by
fiscal_month.py (the previous month's movement of the SPED Fiscal file).

The documents follow the public NF-e 4.00 layout in the homologation environment (tpAmb 2). They
are not signed: the digest is the real SHA-1 of the infNFe text, the signature and certificate
values are placeholders.
"""

import base64
import datetime
import hashlib
import xml.dom.minidom
from decimal import ROUND_HALF_UP, Decimal

NS = "http://www.portalfiscal.inf.br/nfe"
CENTS = Decimal("0.01")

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
# Interstate ICMS: 7% from the South and Southeast (but Espírito Santo) to the other regions, else 12%.
SOUTH_SOUTHEAST = {"SP", "RJ", "MG", "PR", "SC", "RS"}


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


def _mod11(digits, weights):
    rest = sum(int(d) * w for d, w in zip(digits, weights)) % 11
    return 0 if rest < 2 else 11 - rest


def state_registration(uf, base):
    """A state registration (IE) of SP (10 digits given), MT (10) or RJ (7) with its check digits."""
    if uf == "SP":
        first = sum(int(d) * w for d, w in zip(base[:8], (1, 3, 4, 5, 6, 7, 8, 10))) % 11 % 10
        eleven = base[:8] + str(first) + base[8:10]
        return eleven + str(sum(int(d) * w for d, w in zip(eleven, (3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2))) % 11 % 10)
    if uf == "MT":
        return base + str(_mod11(base, (3, 2, 9, 8, 7, 6, 5, 4, 3, 2)))
    if uf == "RJ":
        return base + str(_mod11(base, (2, 7, 6, 5, 4, 3, 2)))
    raise ValueError("no state registration rule for " + uf)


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
        "fantasia": "Mercado Demonstração", "cnpj": cnpj("112223330001"),
        "ie": state_registration("SP", "1112223334"),
        "im": "1234567", "cnae": "4711302", "crt": "3", "endereco": "Rua da Consolação", "numero": "1200",
        "bairro": "Consolação", "cidade": 3550, "cep": "01302001", "fone": "1132145500",
        "email": "fiscal@mercado-demonstracao.example", "serie": 1, "primeiro_nnf": 1001,
    },
    {
        "codigo": 2, "ativa": "S", "razao": "Distribuidora Exemplo do Centro-Oeste Ltda",
        "fantasia": "Exemplo Distribuidora", "cnpj": cnpj("445556660001"), "ie": state_registration("MT", "1334445556"),
        "im": "", "cnae": "4639701", "crt": "1", "endereco": "Avenida Historiador Rubens de Mendonça",
        "numero": "2254", "bairro": "Bosque da Saúde", "cidade": 5103, "cep": "78050000",
        "fone": "6536241000", "email": "nfe@exemplo-distribuidora.example", "serie": 2, "primeiro_nnf": 501,
    },
    {
        "codigo": 3, "ativa": "N", "razao": "Empresa Inativa de Testes Ltda", "fantasia": "Inativa Testes",
        "cnpj": cnpj("778889990001"), "ie": state_registration("SP", "1122334455"), "im": "", "cnae": "4712100",
        "crt": "3", "endereco": "Rua Barão de Jaguara", "numero": "50", "bairro": "Centro", "cidade": 3551,
        "cep": "13015001", "fone": "1932310000", "email": "", "serie": 1, "primeiro_nnf": 1,
    },
]

CUSTOMERS = [
    # IdPessoa, F/J, name, document, IE, street, number, district, city
    (101, "F", "Maria Aparecida dos Santos", cpf("123456789"), "", "Rua Augusta", "455", "Cerqueira César", 3550),
    (102, "F", "João Carlos Pereira", cpf("987654321"), "", "Rua Frei Caneca", "78", "Consolação", 3550),
    (103, "J", "Padaria Pão Quente Ltda", cnpj("556667770001"), state_registration("SP", "1144556677"),
     "Avenida Paulista", "1578", "Bela Vista", 3550),
    (104, "J", "Restaurante Sabor Carioca Ltda", cnpj("223334440001"), state_registration("RJ", "8123456"),
     "Rua do Ouvidor", "60", "Centro", 3304),
    (105, "F", "Ana Beatriz Oliveira", cpf("321654987"), "", "Rua Barão de Melgaço", "2100", "Centro Sul", 5103),
    (106, "J", "Mercearia Cuiabana Ltda", cnpj("667778880001"), state_registration("MT", "1331234567"),
     "Avenida Getúlio Vargas", "900", "Centro Norte", 5103),
]
CUSTOMER_BY_ID = {c[0]: c for c in CUSTOMERS}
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

# Consumer invoices (NFC-e) print a QR code that leads to the state's query page.
NFCE_QR_URL = {
    "SP": "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode",
    "MT": "http://homologacao.sefaz.mt.gov.br/nfce/consultanfce",
}


def q(text):
    """An SQL string literal."""
    return "'" + str(text).replace("'", "''") + "'"


def money(value):
    return format(Decimal(value).quantize(CENTS, rounding=ROUND_HALF_UP), "f")


def esc(text):
    return str(text).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def el(name, value):
    return "<%s>%s</%s>" % (name, esc(value), name)


def icms_rate(origin_uf, dest_uf):
    """The ICMS rate of a sale from one state to another (the internal rate within one state)."""
    if origin_uf == dest_uf:
        return ICMS_RATE[origin_uf]
    return Decimal("7") if origin_uf in SOUTH_SOUTHEAST and dest_uf not in SOUTH_SOUTHEAST else Decimal("12")


def party(company):
    """A company as the recipient of a document, in the form of the CUSTOMERS rows."""
    return (0, "J", company["razao"], company["cnpj"], company["ie"], company["endereco"], company["numero"],
            company["bairro"], company["cidade"])



def round_cents(value):
    return Decimal(value).quantize(CENTS, rounding=ROUND_HALF_UP)


class Invoice:
    """One authorised NF-e (model 55) or NFC-e (model 65) with its items, totals and document text.

    issuer: a company's dict (the demo companies, or a supplier in the same form); recipient: a row
    of CUSTOMERS (or party() of a company), None for an NFC-e of an unidentified consumer; lines:
    (product id, quantity) at the product's price, or (product id, quantity, unit price); payment:
    the tPag code and, for a card, the acquirer's CNPJ; installments: the bill's (number, due date,
    value) when the sale is on term.
    """

    def __init__(self, issuer, id_nota, nnf, emitted, recipient, lines, status, exportada, model="55",
                 payment=("01", None), installments=None):
        self.company, self.id_nota, self.nnf = issuer, id_nota, nnf
        self.emitted, self.recipient, self.lines = emitted, recipient, lines
        self.status, self.exportada, self.model = status, exportada, model
        self.payment, self.installments = payment, installments or []
        self.recipient_id = recipient[0] if recipient else 0
        self.simples = issuer["crt"] == "1"
        self.uf = CITY_BY_ID[issuer["cidade"]][5]
        dest_uf = CITY_BY_ID[recipient[8]][5] if recipient else self.uf
        self.interstate = dest_uf != self.uf
        self.cfop = "6102" if self.interstate else "5102"
        # A recipient with an IE buys for resale; a consumer is the final one.
        self.final_consumer = "0" if recipient and recipient[4] else "1"
        rate = Decimal("0") if self.simples else icms_rate(self.uf, dest_uf)
        self.items = [self._item(seq, line, rate) for seq, line in enumerate(lines, start=1)]
        self.vprod = sum(i["total"] for i in self.items)
        self.vbc = Decimal("0") if self.simples else self.vprod
        self.vicms = sum(i["icms"] for i in self.items)
        self.vpis = sum(i["pis"] for i in self.items)
        self.vcofins = sum(i["cofins"] for i in self.items)
        self.vnf = self.vprod
        state = next(s for s in STATES if s[0] == self.uf)
        self.cuf, self.offset = state[2], state[3]
        self.cnf = "%08d" % ((id_nota * 7919 + issuer["codigo"] * 104729) % 100000000)
        key43 = "%02d%s%s%s%03d%09d1%s" % (self.cuf, emitted.strftime("%y%m"), issuer["cnpj"], model, issuer["serie"],
                                           nnf, self.cnf)
        self.cdv = access_key_digit(key43)
        self.chave = key43 + str(self.cdv)
        assert len(self.chave) == 44

    def _item(self, seq, line, rate):
        product = next(p for p in PRODUCTS if p[0] == line[0])
        price = line[2] if len(line) > 2 else product[5]
        total = round_cents(price * line[1])
        taxed = Decimal("0") if self.simples else Decimal("1")
        return {"seq": seq, "product": product, "qty": Decimal(line[1]), "price": price, "total": total,
                "rate": rate, "icms": round_cents(total * rate / 100),
                "pis": round_cents(total * PIS_RATE / 100 * taxed),
                "cofins": round_cents(total * COFINS_RATE / 100 * taxed)}

    def customer_xml(self):
        if self.recipient is None:
            return ""
        c = self.recipient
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
        unit_price = format(item["price"].quantize(Decimal("0.0000000001")), "f")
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

    def ide_xml(self):
        co = self.company
        city = CITY_BY_ID[co["cidade"]]
        consumer = self.model == "65"
        dh_emi = self.emitted.strftime("%Y-%m-%dT%H:%M:%S") + self.offset
        return ("<ide>" + el("cUF", self.cuf) + el("cNF", self.cnf) + el("natOp", "VENDA DE MERCADORIA") +
                el("mod", self.model) + el("serie", co["serie"]) + el("nNF", self.nnf) + el("dhEmi", dh_emi) +
                ("" if consumer else el("dhSaiEnt", dh_emi)) + el("tpNF", "1") +
                el("idDest", "2" if self.interstate else "1") + el("cMunFG", city[2]) +
                el("tpImp", "4" if consumer else "1") + el("tpEmis", "1") + el("cDV", self.cdv) + el("tpAmb", "2") +
                el("finNFe", "1") + el("indFinal", self.final_consumer) + el("indPres", "1") + el("procEmi", "0") +
                el("verProc", "ERP 2026.11") + "</ide>")

    def emit_xml(self):
        co = self.company
        city = CITY_BY_ID[co["cidade"]]
        return ("<emit>" + el("CNPJ", co["cnpj"]) + el("xNome", co["razao"]) + el("xFant", co["fantasia"]) +
                "<enderEmit>" + el("xLgr", co["endereco"]) + el("nro", co["numero"]) + el("xBairro", co["bairro"]) +
                el("cMun", city[2]) + el("xMun", city[1]) + el("UF", city[5]) + el("CEP", co["cep"]) +
                el("cPais", "1058") + el("xPais", "BRASIL") + el("fone", co["fone"]) + "</enderEmit>" +
                el("IE", co["ie"]) + (el("IM", co["im"]) + el("CNAE", co["cnae"]) if co["im"] else "") +
                el("CRT", co["crt"]) + "</emit>")

    def total_xml(self):
        return ("<total><ICMSTot>" + el("vBC", money(self.vbc)) + el("vICMS", money(self.vicms)) +
                el("vICMSDeson", "0.00") + el("vFCP", "0.00") + el("vBCST", "0.00") + el("vST", "0.00") +
                el("vFCPST", "0.00") + el("vFCPSTRet", "0.00") + el("vProd", money(self.vprod)) +
                el("vFrete", "0.00") + el("vSeg", "0.00") + el("vDesc", "0.00") + el("vII", "0.00") +
                el("vIPI", "0.00") + el("vIPIDevol", "0.00") + el("vPIS", money(self.vpis)) +
                el("vCOFINS", money(self.vcofins)) + el("vOutro", "0.00") + el("vNF", money(self.vnf)) +
                "</ICMSTot></total>")

    def billing_xml(self):
        """The bill and its installments (cobr), for a sale on term."""
        if not self.installments:
            return ""
        dups = "".join("<dup>" + el("nDup", "%03d" % n) + el("dVenc", due.isoformat()) + el("vDup", money(value)) +
                       "</dup>" for n, due, value in self.installments)
        return ("<cobr><fat>" + el("nFat", "%d" % self.nnf) + el("vOrig", money(self.vnf)) + el("vDesc", "0.00") +
                el("vLiq", money(self.vnf)) + "</fat>" + dups + "</cobr>")

    def payment_xml(self):
        tpag, acquirer = self.payment
        card = ""
        if acquirer:
            card = ("<card>" + el("tpIntegra", "2") + el("CNPJ", acquirer) + el("tBand", "01") +
                    el("cAut", "%06d" % (self.id_nota * 37 % 1000000)) + "</card>")
        return ("<pag><detPag>" + el("indPag", "1" if self.installments else "0") + el("tPag", tpag) +
                el("vPag", money(self.vnf)) + card + "</detPag></pag>")

    def inf_nfe(self):
        items = "".join(self.item_xml(i) for i in self.items)
        transp = "<transp>" + el("modFrete", "9") + "</transp>"
        extra = "<infAdic>" + el("infCpl", "Documento emitido em ambiente de homologação, sem valor fiscal.") + "</infAdic>"
        return ('<infNFe Id="NFe%s" versao="4.00">' % self.chave + self.ide_xml() + self.emit_xml() +
                self.customer_xml() + items + self.total_xml() + transp + self.billing_xml() + self.payment_xml() +
                extra + "</infNFe>")

    def supplement_xml(self, digest):
        """The QR code of a consumer invoice (infNFeSupl)."""
        if self.model != "65":
            return ""
        url = NFCE_QR_URL[self.uf]
        code = hashlib.sha1((self.chave + digest).encode()).hexdigest().upper()
        return ("<infNFeSupl><qrCode><![CDATA[%s?p=%s|2|2|1|%s]]></qrCode>%s</infNFeSupl>"
                % (url, self.chave, code, el("urlChave", url)))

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
        text = ('<?xml version="1.0" encoding="UTF-8"?><nfeProc xmlns="%s" versao="4.00"><NFe xmlns="%s">%s%s%s</NFe>%s'
                '</nfeProc>') % (NS, NS, inf, self.supplement_xml(digest), signature, prot)
        xml.dom.minidom.parseString(text.encode("utf-8"))  # well-formed, or the script stops here
        return text


def issued_invoice_sql(inv, external=False):
    """The rows of an issued invoice: TNFeNota (its XML in TNFeXmlExterno when `external`), its items and
    their taxes."""
    co = inv.company["codigo"]
    text = inv.xml()
    day = inv.emitted.strftime("%d.%m.%Y")
    out = [
        "INSERT INTO TNFeNota (Empresa, IdNota, Chave, XML_NFe, DataEmissao, Data_Emissao, DataSPED, Status, "
        "Exportada, IdCliente, IdNatureza, Modelo, Serie, nNF, TPNF, TipoVenda, Impressa, VerProc, TT_VPROD, "
        "TT_VNF, TT_VBC, TT_VICMS, TT_VPIS, TT_VCOFINS) VALUES (%d, %d, %s, %s, %s, %s, %s, %s, %s, %d, 1, %s, "
        "%d, %d, 1, 1, 'S', 'ERP 2026.11', %s, %s, %s, %s, %s, %s);"
        % (co, inv.id_nota, q(inv.chave), "NULL" if external else q(text), q(day),
           q(inv.emitted.strftime("%d.%m.%Y %H:%M:%S")), q(day), q(inv.status), q(inv.exportada), inv.recipient_id,
           q(inv.model), inv.company["serie"], inv.nnf, money(inv.vprod), money(inv.vnf), money(inv.vbc),
           money(inv.vicms), money(inv.vpis), money(inv.vcofins))]
    if external:
        out.append("INSERT INTO TNFeXmlExterno (Empresa, IdNota, XML) VALUES (%d, %d, %s);" % (co, inv.id_nota, q(text)))
    for item in inv.items:
        p = item["product"]
        out.append(
            "INSERT INTO TNFEProdutos (Empresa, IdNota, Sequencia, CodigoProduto, Qtde, TotalBruto, TribEAN, "
            "TribEmbalagem, TribQtde, TribUnitario) VALUES (%d, %d, %d, %d, %s, %s, %s, %s, %s, %s);"
            % (co, inv.id_nota, item["seq"], p[0], item["qty"], money(item["total"]), q(gtin13(p[4])), q(p[2]),
               item["qty"], item["price"]))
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
