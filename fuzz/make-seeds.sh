#!/usr/bin/env bash
# Builds the seed corpora of the fuzz targets from examples/ and a few hand-made records.
#   fuzz/make-seeds.sh OUTDIR   → OUTDIR/readsource, OUTDIR/export, OUTDIR/loadzip
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:?Zielordner fehlt}"
mkdir -p "$out/readsource" "$out/export" "$out/loadzip"

records=()
for f in "$root"/examples/dn5/*; do records+=("$f"); done
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && unzip -q "$root/examples/dn4/lieferung.zip")
for f in "$tmp"/*; do records+=("$f"); done

# Hand-made: odd records that the examples do not have.
printf 'V;050;A;20240301;EUR;Liste\r\nA;N;1;Kurz;;STK;1;100;1,00\r\nA;N;1;Kurz2;;STK;2;1;99999999999\r\nT;N;1;;2;b-\r\nT;N;1;;1;<p>a&amp;</p>\r\nD;N;1;1;F;x;\r\nD;N;1;2;K;;\r\nB;N;1;M;;;;;;;\r\nP;1;1;1;1,00;;3;1,5;2;1,3;1;9\r\nA;L;1\r\nA;X;1;2\r\nE;9\r\n' >"$tmp/hand1"
printf 'V 010324Lieferant   EUR\nA;N;X1;;Kurz 1;Kurz 2;1;2;MTR;1875;CU;10;X1\nB;N;X1;M;;S. 1;;;;4012345100014;b.jpg;1010;;25;;\nT;N;X1;;1;;eins;2;;zwei\nP;A;X1;1;1950;1;1000;0;CU;;;X2;2;3120;;;;;;;\nR;CU;2;0,65;Faktor\nS;10;1010;Gruppe\n' >"$tmp/hand2"
printf 'V;050;R;20240301;EUR\nR;CU;1;12,00;Kupfer\nR;KA;2;0,650;Faktor\nR;ZZ;3;5,00;Zuschlag\nS;10;;Haupt\nS;10;1010;Waren\n' >"$tmp/hand3"
# A second byte "X" makes fuzz_export write the files too.
{ printf '\nX\n'; cat "$tmp/hand1"; } >"$tmp/hand4"
records+=("$tmp/hand1" "$tmp/hand2" "$tmp/hand3" "$tmp/hand4")

n=0
for f in "${records[@]}"; do
  n=$((n + 1))
  cp "$f" "$out/readsource/seed$n"
  cp "$f" "$out/export/seed$n"
  # Mode 1 of fuzz_loadzip: one entry, deflated.
  { printf '\001\000'; cat "$f"; } >"$out/loadzip/built$n"
done
# Mode 1 with four entries (lengths little endian), stored.
a="$root/examples/dn5/DATANORM.001"; p="$root/examples/dn5/DATPREIS.001"; w="$root/examples/dn5/DATANORM.WRG"
le16() { printf "\\$(printf %03o $(($1 & 255)))\\$(printf %03o $(($1 >> 8)))"; }
{ printf '\001\023'; le16 "$(stat -c %s "$a")"; cat "$a"; le16 "$(stat -c %s "$p")"; cat "$p"
  le16 "$(stat -c %s "$w")"; cat "$w"; cat "$root/examples/dn5/DATANORM.RAB"; } >"$out/loadzip/built-four"
# Mode 0: whole archives.
{ printf '\000'; cat "$root/examples/dn4/lieferung.zip"; } >"$out/loadzip/zip-dn4"
(cd "$root/examples/dn5" && zip -q -X "$tmp/dn5.zip" DATANORM.001 DATPREIS.001 DATANORM.WRG DATANORM.RAB)
{ printf '\000'; cat "$tmp/dn5.zip"; } >"$out/loadzip/zip-dn5"
(cd "$root/examples/dn5" && zip -q -X -0 "$tmp/dn5s.zip" DATANORM.001 DATPREIS.001)
{ printf '\000'; cat "$tmp/dn5s.zip"; } >"$out/loadzip/zip-dn5-stored"

# Archives with the features a delivery may use: folders, data descriptors, ZIP64 records,
# bzip2, empty and repeated entries, a comment; and sources with long cells and CSV specials.
python3 - "$root" "$out" <<'PY'
import io, sys, warnings, zipfile
warnings.simplefilter("ignore")
root, out = sys.argv[1], sys.argv[2]
dn5 = open(root + "/examples/dn5/DATANORM.001", "rb").read()
pre = open(root + "/examples/dn5/DATPREIS.001", "rb").read()

def save(name, data):
    open(out + "/loadzip/" + name, "wb").write(b"\0" + data)

def archive(entries, **kw):
    b = io.BytesIO()
    with zipfile.ZipFile(b, "w", **kw) as z:
        for n, d in entries:
            z.writestr(n, d)
    return b.getvalue()

save("zip-folders", archive([("daten/DATANORM.001", dn5), ("liesmich.txt", b"x"),
                             ("DATPREIS.001", pre)], compression=zipfile.ZIP_DEFLATED))
save("zip-bzip2", archive([("DATANORM.001", dn5)], compression=zipfile.ZIP_BZIP2))
save("zip-empty-entries", archive([("DATANORM.001", b""), ("DATANORM.002", b"\r\n"),
                                   ("DATANORM.001", dn5)]))
b = io.BytesIO()
with zipfile.ZipFile(b, "w", compression=zipfile.ZIP_DEFLATED) as z:
    with z.open("DATANORM.001", "w", force_zip64=True) as f:
        f.write(dn5)
    z.comment = b"Lieferung"
save("zip-zip64", b.getvalue())

class Stream(io.RawIOBase):  # not seekable: entries get data descriptors
    def __init__(self): self.buf = bytearray()
    def writable(self): return True
    def write(self, d): self.buf += d; return len(d)
s = Stream()
with zipfile.ZipFile(s, "w", compression=zipfile.ZIP_DEFLATED) as z:
    z.writestr("DATANORM.001", dn5)
    z.writestr("DATPREIS.001", pre)
save("zip-descriptor", bytes(s.buf))
save("zip-nothing", archive([]))

# Long cells: one long-text line beyond a spreadsheet cell's 32767 characters, with a character
# outside the BMP across the limit, and fields with the CSV delimiters, quotes and blanks.
long_line = ("x" * 32765 + "\U0001F600" + "y" * 100).encode("utf-8")
src = (b"V;050;A;20240301;EUR;Lange Texte\r\n"
       b'A;N;Q1; "Zoll" 1/2;a;b\tc, d ;STK;1;1;1,00\r\n'
       b"A;N;Q2;Kurz;;STK;1;1;1,00;;;;;;;;;;;;;;;LQ2;;1;;\r\n"
       b"T;N;LQ2;;1;" + long_line + b"\r\n"
       b"T;N;LQ2;;2;<p>zweite &amp; Zeile</p>\r\nE;5\r\n")
for d in ("export", "readsource"):
    open(out + "/" + d + "/long-cells", "wb").write(src)
PY
echo "Seeds in $out"
