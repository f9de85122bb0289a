#!/usr/bin/python3
"""Builds the checker's record and field tables of the EFD ICMS/IPI file from the text of the
official practical guide (one file per block) and prints them as C++ rows.

    scripts/gera-tabelas-efd.py /work/shared/guia-efd > src/sped/check/sped_leiaute_tabelas.inc

The guide's text comes from a PDF: a field's type, size, decimals and obligation may stand on a line
after its name, and a few rows lost a column. The rows are read leniently and the few the text
garbles are corrected in CORRECOES below, each checked by hand against the guide's page."""
import re
import sys
from pathlib import Path

BLOCOS = ["0", "B", "C", "D", "E", "G", "H", "K", "1", "9"]
ARQUIVOS = ["bloco_0.md", "bloco_C.md", "bloco_D.md", "bloco_E.md", "bloco_G.md", "bloco_H.md", "bloco_1.md",
            "bloco_9.md"]

RE_REGISTRO = re.compile(r"^REGISTRO ([0-9A-Z]{4})\s*[:–-]")
RE_CABECALHO = re.compile(r"^N[º°o]?\s*Campo\s+Descri")
# A name is capitals, digits and underscores, a few with a lower-case letter or a hyphen ("CHV_DOCe",
# "TP_CT-e"); a capitalised word ("Valor") is description, its name being on another line.
RE_CAMPO = re.compile(
    r"^(\d{2})\s+([A-Z][A-ZÇÃÕÉÍ0-9]*(?:[_-][A-Za-zÇÃÕÉÍ0-9]*)+|[A-Z][A-ZÇÃÕÉÍ0-9]*)\*?(?=\s|$)(.*)$")
# A name the PDF split after an underscore: "03 COD_ NAT_CC ..." is COD_NAT_CC.
RE_NOME_PARTIDO = re.compile(r"^(\d{2}\s+[A-Z][A-Z0-9_]*_) (?=[A-Z][A-Z0-9_]*\s)")
# A field whose number the PDF put on the next line: "COD_PART Código ... C 060 - OC" then "02 Registro 0150)".
RE_CAMPO_SEM_NUMERO = re.compile(r"^([A-Z][A-Z0-9]*(?:_[A-Za-z0-9]*)+)(?=\s|$)(.*)$")
RE_NUMERO = re.compile(r"^(\d{2})(?:\s+(.*))?$")
_OBRIG = r"(OC|O|N|Não apresentar|[Nn]ão|[Aa]presentar|-)"
RE_CAUDA = re.compile(
    r"(?:^|\s)([NC])’?\s+(\d{1,3}\*?|-)\s+(?:(\d{1,3}|-)\s+)?" + _OBRIG + r"(?:\s+" + _OBRIG + r")?(?:\s+" + _OBRIG
    + r")?(?:\s*\(.*)?\s*$")
RE_CAUDA_SEM_OBRIG = re.compile(r"(?:^|\s)([NC])’?\s+(\d{1,3}\*?|-)\s+(\d{1,3}|-)\s*$")
RE_NIVEL = re.compile(r"^N[ií]vel hier[aá]rquico\s*[-–:]?\s*(\d)", re.I)
RE_OCORRENCIA = re.compile(r"^Ocorr[eê]ncia\s*[-–:]?\s*(.*)$", re.I)
RE_VALORES = re.compile(r"Campo\s+(\d{2})\s*\(([A-Z0-9_ ]+)\)[^\[]{0,160}?Valor(?:es)?\s+[Vv][aá]lidos?\s*:?\s*\[([^\]]*)\]",
                        re.S)
RE_PAGINA = re.compile(r"^(--- Página \d+ ---|Guia Prático EFD-ICMS/IPI.*|Atualização: .*|Página \d+ de \d+)$")

# Rows the PDF's text garbles, by record and field number: (type, size, exact, decimals, entrada, saida).
CORRECOES = {
    ("K280", 5): ("N", 0, False, 3, "C", "C"),
    ("K280", 6): ("C", 1, True, -1, "O", "O"),
    ("K280", 7): ("C", 60, False, -1, "C", "C"),
}
# Names the PDF's text cuts, by record and field number, as the guide's page gives them.
NOMES = {
    ("0100", 14): "COD_MUN",
    ("D355", 2): "DT_DOC",
}


# The rest of a name the PDF broke across lines, at the start of the next one: "_ULT_E", "ACAO_CONV",
# or capitals glued to the description's next word ("NSPORTAR seguinte", "INS").
RE_CONTINUACAO = re.compile(r"(_[A-Z0-9_]+|[A-Z0-9]+_[A-Z0-9_]+|[A-Z]{1,10})(?=\s+[a-zà-ú(“\"]|\s*$)")
# A type, size and obligation that went to the next line ("N - 06 O", "N 011* -").
RE_CAUDA_SOLTA = re.compile(r"[NC]’?\s+(\d{1,3}\*?|-)(\s|$)")
# Capitals that begin a description's line and are words, not the end of a name.
PALAVRAS_DA_DESCRICAO = {"ICMS", "ST", "IPI", "UF", "CFOP", "CST", "PIS", "COFINS", "NCM", "IBGE", "CNPJ", "CPF",
                         "SEFAZ", "NF", "ECF", "DIFAL", "FCP", "ISS", "ISSQN", "GNRE", "DI", "CIAP", "O", "OC", "A",
                         "S", "E", "CT", "NFC", "COTEPE", "SUFRAMA", "IE", "MDF", "GLP", "GNV", "RFB", "II", "IOF",
                         "CF", "SAT", "SINIEF", "CNAE", "DANFE", "TIPI", "EX", "UNID", "QTD", "CRC", "CEP", "CIF",
                         "FOB", "OU", "EFD", "SPED", "PVA", "CRT", "CSOSN", "CNPJ/CPF"}


def completar_nome(reg, numero, nome, texto):
    """A name cut at its underscore goes on at the start of the next line ("VL_BC_ICMS_" then "ST ...");
    a row whose type came before its name ("02 N 008* - OC" then "DT_INI_AP ...") has it on the next."""
    if (reg, numero) in NOMES:
        return NOMES[(reg, numero)], texto
    linhas = texto.split("\n")
    if len(linhas) > 1 and not nome.endswith("_"):
        m = RE_CONTINUACAO.match(linhas[1])
        if m and m.group(1) not in PALAVRAS_DA_DESCRICAO and not RE_CAUDA_SOLTA.match(linhas[1]):
            return nome + m.group(1), texto
    if nome.endswith("_"):
        for linha in linhas[1:]:
            m = re.match(r"([A-Z][A-Z0-9_]*)(?=\s|$)", linha)
            if m:
                return nome + m.group(1), texto
    if nome in ("N", "C"):
        for linha in linhas[1:]:
            m = re.match(r"([A-Z][A-Z0-9]*_[A-Z0-9_]+)(?=\s|$)", linha) or re.search(r"\s([A-Z][A-Z0-9]*_[A-Z0-9_]+)$", linha)
            if m:
                return m.group(1), nome + " " + linhas[0]
    return nome, texto


def ler_secoes(pasta):
    """Each record's lines, from its REGISTRO heading to the next one, without page headers."""
    secoes = {}
    ordem = []
    for nome in ARQUIVOS:
        atual = None
        for linha in (Path(pasta) / nome).read_text(encoding="utf-8").splitlines():
            linha = linha.strip()
            if RE_PAGINA.match(linha):
                continue
            m = RE_REGISTRO.match(linha)
            if m:
                atual = m.group(1)
                if atual not in secoes:
                    secoes[atual] = []
                    ordem.append(atual)
                else:
                    secoes[atual].append("")  # a second heading of the same record (a later version)
                continue
            if atual:
                secoes[atual].append(linha)
    return secoes, ordem


def obrig(texto):
    if texto in (None, "-"):
        return None
    # "Não apresentar": the record is not given for that direction; its other column holds.
    return {"O": "O", "OC": "C", "N": "N"}.get(texto, "-")


def ler_campos(linhas):
    """The section's last field table: a record whose form changed lists its older table first and
    the one in force after it (C177 from 2019). Number -> (name, joined text)."""
    ultima = {}
    inicio = 0
    while True:
        campos, inicio = ler_uma_tabela(linhas, inicio)
        if not campos:
            return ultima
        ultima = campos


def ler_uma_tabela(linhas, inicio):
    campos = {}
    dentro = False
    atual = None
    pular = -1
    for i in range(inicio, len(linhas)):
        linha = linhas[i]
        if RE_CABECALHO.match(linha):
            if campos:
                return campos, i
            dentro = True
            continue
        if not dentro:
            continue
        m = RE_CAMPO.match(RE_NOME_PARTIDO.sub(r"\1", linha))
        if m and int(m.group(1)) == (len(campos) + 1):
            atual = int(m.group(1))
            campos[atual] = [m.group(2).replace(" ", ""), m.group(3).strip()]
            continue
        m = RE_CAMPO_SEM_NUMERO.match(linha)
        if m and i + 1 < len(linhas):
            n = RE_NUMERO.match(linhas[i + 1])
            if n and int(n.group(1)) == len(campos) + 1:
                atual = int(n.group(1))
                campos[atual] = [m.group(1), m.group(2).strip() + "\n" + (n.group(2) or "")]
                pular = i + 1
                continue
        if i == pular:
            continue
        if linha.startswith(("Observaç", "Nível", "Ocorrência", "Campo 0")) or RE_NIVEL.match(linha):
            if campos:
                return campos, i
            continue
        if atual is not None and linha:
            campos[atual][1] += "\n" + linha
    return campos, len(linhas)


def ler_forma(reg, numero, nome, texto):
    if (reg, numero) in CORRECOES:
        return CORRECOES[(reg, numero)]
    for candidato in [texto.split("\n")[0]] + ["\n".join(texto.split("\n")[: k + 1]) for k in range(1, 6)]:
        for trecho in reversed(candidato.split("\n")):
            m = RE_CAUDA.search(trecho)
            if m:
                tipo, tam, dec, o1, o2, _ = m.groups()
                if tipo == "N" and dec is None and re.fullmatch(r"0\d", tam):
                    tam, dec = "-", tam  # "N 02 O": the size column was lost, "02" is the decimals
                exato = tam.endswith("*")
                tamanho = 0 if tam == "-" else int(tam.rstrip("*"))
                decimais = -1 if dec in (None, "-") else int(dec)
                e = obrig(o1)
                s = obrig(o2) if o2 else e
                if e in (None, "-"):
                    e = s
                if s in (None, "-"):
                    s = e
                return (tipo, tamanho, exato, decimais, e if e not in (None, "-") else "C",
                        s if s not in (None, "-") else "C")
    # The type, size and decimals on one line and the obligation lost among the next field's lines
    # ("N - 02", then "O O" that may be either's): the type holds, the obligation is not claimed.
    for linha in texto.split("\n"):
        m = RE_CAUDA_SEM_OBRIG.search(linha)
        if m:
            tipo, tam, dec = m.groups()
            return (tipo, 0 if tam == "-" else int(tam.rstrip("*")), tam.endswith("*"),
                    -1 if dec == "-" else int(dec), "C", "C")
    return None


RE_NOTA_CAMPO = re.compile(r"Campo\s+(\d{2})\s*\(")
RE_LISTA = re.compile(r"Valor(?:es)?\s+[Vv][aá]lidos?\s*:?\s*\[([^\]]*)\]")


def ler_valores(linhas):
    """The closed lists of "Valores válidos" of each field's note (the note runs to the next "Campo NN (")."""
    texto = "\n".join(linhas)
    valores = {}
    notas = list(RE_NOTA_CAMPO.finditer(texto))
    for k, nota in enumerate(notas):
        fim = notas[k + 1].start() if k + 1 < len(notas) else len(texto)
        # A list "a partir de" a date follows the older one: the last is the one in force.
        listas = list(RE_LISTA.finditer(texto, nota.end(), fim))
        numero = int(nota.group(1))
        if not listas or numero in valores:
            continue
        lista = listas[-1].group(1)
        for aspa in "“”’\"'":
            lista = lista.replace(aspa, "")
        if ";" in lista:  # a list of decimal amounts ("3,50; 6,00") keeps its commas
            itens = lista.split(";")
        else:
            itens = re.split(r",| e |\. ", lista)
        valores[numero] = [v.strip() for v in itens if v.strip()]
    return valores


def ler_nivel_ocorrencia(linhas):
    nivel, ocorrencia = None, None
    for linha in linhas:
        m = RE_NIVEL.match(linha)
        if m and nivel is None:
            nivel = int(m.group(1))
        m = RE_OCORRENCIA.match(linha)
        if m and ocorrencia is None and m.group(1).strip():
            ocorrencia = m.group(1).strip().lower()
    return nivel, ocorrencia


def tipo_ocorrencia(texto):
    if texto is None:
        return "kVarios"
    t = texto.replace(" ", "")
    if t.startswith("1:1") or t.startswith("0:1") or "período" in t:
        return "kUmPorPai"
    if t.startswith("um") or t.startswith("1(") or t == "1" or t.startswith("1por") or t.startswith("umpor"):
        if "ouvários" in t:
            return "kVarios"
        return "kUmPorArquivo"
    return "kVarios"


def main():
    pasta = sys.argv[1] if len(sys.argv) > 1 else "/work/shared/guia-efd"
    secoes, ordem = ler_secoes(pasta)
    posicao = {r: i for i, r in enumerate(ordem)}
    ordem.sort(key=lambda r: (BLOCOS.index(r[0]), posicao[r]))
    registros, campos_out, faltas = [], [], []
    for reg in ordem:
        linhas = secoes[reg]
        campos = ler_campos(linhas)
        valores = ler_valores(linhas)
        nivel, ocorrencia = ler_nivel_ocorrencia(linhas)
        if not campos:
            # The record stands in the layout; its fields are not typed here.
            faltas.append(f"{reg}: sem tabela de campos")
            registros.append((reg, nivel if nivel is not None else -1, tipo_ocorrencia(ocorrencia), len(campos_out), 0,
                              ocorrencia or ""))
            continue
        primeiro = len(campos_out)
        for numero in sorted(campos):
            nome, texto = completar_nome(reg, numero, *campos[numero])
            forma = ler_forma(reg, numero, nome, texto)
            if forma is None:
                faltas.append(f"{reg} {numero:02d} {nome}: {texto!r}")
                forma = ("C", 0, False, -1, "C", "C")
            lista = valores.get(numero)
            if numero == 1:
                lista = None  # REG is checked as the record's code
            campos_out.append((reg, nome, forma, lista))
        registros.append((reg, nivel if nivel is not None else -1, tipo_ocorrencia(ocorrencia), primeiro,
                          len(campos_out) - primeiro, ocorrencia or ""))
    print("// Generated by scripts/gera-tabelas-efd.py from the text of the official practical guide of the")
    print("// EFD ICMS/IPI (version 3.1.8): regenerate rather than edit. One row per record, then one per field.")
    print("// clang-format off")
    print("inline constexpr TRegistroLeiaute kRegistrosLeiaute[] = {")
    for reg, nivel, ocorr, primeiro, n, texto in registros:
        print(f'    {{"{reg}", {nivel}, TOcorrencia::{ocorr}, {primeiro}, {n}}},  // {texto}')
    print("};")
    print("inline constexpr TCampoLeiaute kCamposLeiaute[] = {")
    for reg, nome, (tipo, tam, exato, dec, e, s), lista in campos_out:
        valores = "nullptr" if not lista else '"' + "|".join(lista) + '"'
        print(f"    {{\"{nome}\", '{tipo}', {tam}, {str(exato).lower()}, {dec}, '{e}', '{s}', {valores}}},  // {reg}")
    print("};")
    print("// clang-format on")
    for f in faltas:
        print("AVISO:", f, file=sys.stderr)


if __name__ == "__main__":
    main()
