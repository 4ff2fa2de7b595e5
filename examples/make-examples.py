#!/usr/bin/env python3
"""Writes the sample deliveries: examples/dn5/ (loose DATANORM 5 files) and
examples/dn4/lieferung.zip (a DATANORM 4 delivery packed as one archive). Both in CP850 with
CR LF line ends, as most suppliers still send them."""

import io
import os
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))


def encode(lines, end_record=False):
    """CP850 bytes of the records; with end_record a DATANORM 5 end record counting every line."""
    lines = list(lines)
    if end_record:
        lines.append("E;%d" % (len(lines) + 1))
    return ("\r\n".join(lines) + "\r\n").encode("cp850")


DN5_HEADER = "V;050;{kind};20240301;EUR;Frühjahrsliste 2024;Sanitär und Elektro;Nordhaus;Nordhaus Haustechnik GmbH;"

# A;mode;number;short text 1;short text 2;unit;price kind;price unit;price;discount group;main group;
# group;match code;alt code;alt number;maker;maker number;maker type;EAN;image;packing;catalog page;
# text mark;long-text key;cost type;stock;ref code;ref number
DN5_ARTICLES = [
    "A;N;1000001;Kupferrohr halbhart;15 x 1 mm, Stange 5 m;MTR;1;1;12,50;CU;10;1010;KUPFERROHR15;;;"
    "Kupferwerk Süd;KR15H;R 15x1;4012345000017;KR15;5;12;;LT1000001;;1;;",
    "A;N;1000002;Pressfitting Muffe;Kupfer 15 mm, DVGW;STK;1;10;24,50;PF;10;1020;MUFFE15;;;"
    "Pressweld;PM15;M 15;4012345000024;PM15;10;14;;;;1;;",
    "A;N;1000003;Kugelhahn Messing vernickelt;DN 20, 3/4 Zoll IG, Flügelgriff;STK;1;1;18,90;AR;20;2010;"
    "KUGELHAHN20;;;Armaturenbau Görlitz;KH20;KH-FG 3/4;4012345000031;;;31;;LT1000003;;2;;",
    "A;N;2000001;Mantelleitung NYM-J 3x1,5 mm²;Ring 100 m, grau;MTR;1;100;89,00;KA;30;3010;NYM3X15;;;"
    "Kabelwerk Vössing;NYM315;NYM-J;4012345000048;;100;52;;LT2000001;;1;;",
    "A;N;2000002;Schutzkontaktsteckdose;reinweiß, für Unterputz;STK;1;1;4,35;SW;40;4010;STECKDOSE;;;"
    "Elektro Reiß;SD-UP-RW;SD 1;4012345000055;SD1;;60;;;;1;;",
    "A;N;2000003;Wippschalter Aus/Wechsel;reinweiß, für Unterputz;STK;1;1;5,20;SW;40;4010;SCHALTER;;;"
    "Elektro Reiß;WS-UP-RW;WS 1;4012345000062;;;60;;;;1;;",
    "A;N;2000004;Abzweigdose Aufputz;IP 54, grau, 7 Einführungen;STK;1;1;2,15;SW;40;4020;ABZWEIGDOSE;;;"
    "Elektro Reiß;AD-AP;AD 54;4012345000079;;;61;;;;2;;",
]

DN5_TEXTS = [
    "T;N;LT1000001;;1;Kupferrohr nach DIN EN 1057, halbhart, blank.",
    "T;N;LT1000001;;2;Für Trinkwasser- und Heizungsinstallationen,",
    "T;N;LT1000001;;3;geprüft nach DVGW-Arbeitsblatt GW 392.",
    "T;N;LT1000003;;1;Kugelhahn aus Messing, vernickelt, mit Flügelgriff.",
    "T;N;LT1000003;;2;Maximale Betriebstemperatur 120 °C, Nenndruck PN 25.",
    "T;N;LT2000001;;1;Mantelleitung für die feste Verlegung über, auf, im und unter Putz.",
    "T;N;LT2000001;;2;Nicht für die Verlegung im Erdreich geeignet.",
]

# G;mode;key;;;file name;extension
DN5_IMAGES = [
    "G;N;KR15;;;kupferrohr-15;jpg",
    "G;N;PM15;;;pressmuffe-15;png",
    "G;N;SD1;;;steckdose-reinweiss;jpg",
]

DN5_D = [
    "D;N;2000002;1;F;Mit erhöhtem Berührungsschutz.;",
    "D;N;2000002;2;F;Schraubklemmen für Leiter bis 2,5 mm².;",
]

# P;number;price kind;price unit;price;discount group;kind;value;kind;value;kind;value
DN5_PRICES = [
    "P;1000001;1;1;13,10;CU;1;5,00;;;;",
    "P;1000003;2;1;15,40;AR;;;;;;",
    "P;2000001;1;100;92,50;KA;2;0,900;;;;",
    "P;3999999;1;1;1,00;;;;;;;",
]

DN5_GROUPS = [
    "S;10;;Rohre und Fittings",
    "S;10;1010;Kupferrohre",
    "S;10;1020;Pressfittings",
    "S;20;;Armaturen",
    "S;20;2010;Kugelhähne",
    "S;30;;Kabel und Leitungen",
    "S;30;3010;Mantelleitungen",
    "S;40;;Installationsmaterial",
    "S;40;4010;Schalter und Steckdosen",
    "S;40;4020;Abzweigdosen",
]

DN5_DISCOUNTS = [
    "R;CU;1;12,00;Kupferrohre",
    "R;PF;1;25,00;Pressfittings",
    "R;AR;1;18,00;Armaturen",
    "R;KA;2;0,650;Kabel, Faktor",
    "R;SW;1;30,00;Schalterprogramm",
]


def dn4_header(text):
    line = "V 010324" + text
    line = line[:123].ljust(123) + "  EUR"
    return line


DN4_HEADER = dn4_header("Nordhaus Haustechnik GmbH   Hafenstraße 7   28217 Bremen")

# A;mode;number;text mark;short text 1;short text 2;price kind;price unit;unit;price;discount group;
# main group;long-text key
DN4_ARTICLES = [
    "A;N;K1522;;Kupferrohr weich;22 x 1 mm, Ring 25 m;1;0;MTR;1875;CU;10;K1522",
    "B;N;K1522;KUPFERROHR22;;S. 12;;;;4012345100014;;1010;;25;;",
    "A;N;P1522;;Pressfitting Winkel 90°;Kupfer 22 mm;1;1;STK;3890;PF;10;",
    "B;N;P1522;WINKEL22;;S. 14;;;;4012345100021;pw22.jpg;1020;;10;;",
    "A;N;E4711;;Leitungsschutzschalter B16;1-polig, 6 kA;1;0;STK;689;SW;40;E4711",
    "B;N;E4711;LS B16;;S. 70;;;;4012345100038;;4030;;12;;",
]

# T;mode;key;;number;;text;number;;text
DN4_TEXTS = [
    "T;N;K1522;;1;;Kupferrohr nach DIN EN 1057, weich, im Ring.;2;;Für Heizung und Kühlung.",
    "T;N;E4711;;1;;Leitungsschutzschalter nach DIN EN 60898-1.;2;;Auslösecharakteristik B, Nennstrom 16 A.",
]

# P;A;(number;price kind;price;kind;value;kind;value;kind;value) up to three times
DN4_PRICES = [
    "P;A;K1522;1;1950;1;1000;0;CU;;;P1522;2;3120;;;;;;;E4711;1;715;1;1500;2;850;;",
]

DN4_GROUPS = [
    "S;A;10;Rohre und Fittings;1010;Kupferrohre",
    "S;A;10;Rohre und Fittings;1020;Pressfittings",
    "S;A;40;Installationsmaterial;4030;Leitungsschutzschalter",
]

DN4_DISCOUNTS = [
    "R;A;CU;1;1200;Kupferrohre",
    "R;A;PF;1;2500;Pressfittings",
    "R;A;SW;1;3000;Schalterprogramm",
]


def main():
    dn5 = os.path.join(HERE, "dn5")
    os.makedirs(dn5, exist_ok=True)
    files = {
        "DATANORM.001": [DN5_HEADER.format(kind="A")] + DN5_ARTICLES[:1] + DN5_TEXTS[:3] + DN5_ARTICLES[1:3]
        + DN5_TEXTS[3:5] + DN5_ARTICLES[3:4] + DN5_TEXTS[5:] + DN5_ARTICLES[4:5] + DN5_D + DN5_ARTICLES[5:]
        + DN5_IMAGES,
        "DATPREIS.001": [DN5_HEADER.format(kind="P")] + DN5_PRICES,
        "DATANORM.WRG": [DN5_HEADER.format(kind="S")] + DN5_GROUPS,
        "DATANORM.RAB": [DN5_HEADER.format(kind="R")] + DN5_DISCOUNTS,
    }
    for name, lines in files.items():
        with open(os.path.join(dn5, name), "wb") as f:
            f.write(encode(lines, end_record=True))

    dn4 = os.path.join(HERE, "dn4")
    os.makedirs(dn4, exist_ok=True)
    entries = {
        "DATANORM.001": [DN4_HEADER] + DN4_ARTICLES[:2] + DN4_TEXTS[:1] + DN4_ARTICLES[2:] + DN4_TEXTS[1:],
        "DATPREIS.001": [DN4_HEADER] + DN4_PRICES,
        "DATANORM.WRG": [DN4_HEADER] + DN4_GROUPS,
        "DATANORM.RAB": [DN4_HEADER] + DN4_DISCOUNTS,
    }
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        for name, lines in entries.items():
            info = zipfile.ZipInfo(name, date_time=(2024, 3, 1, 8, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, encode(lines))
        info = zipfile.ZipInfo("liesmich.txt", date_time=(2024, 3, 1, 8, 0, 0))
        z.writestr(info, "Beispiel-Lieferung im Format DATANORM 4.\r\n".encode("cp850"))
    with open(os.path.join(dn4, "lieferung.zip"), "wb") as f:
        f.write(buf.getvalue())


if __name__ == "__main__":
    main()
