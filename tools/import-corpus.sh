#!/bin/sh
# Copies the BMP, ICO and CUR files of the picture corpus, with their reference decodes and the
# licence texts that cover them, into tests/data. Run from anywhere; the corpus folder is the
# first argument (default ../shared/corpus beside the repository's parent).
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
corpus=${1:-$repo/../shared/corpus}
data=$repo/tests/data

awk -F'\t' 'NR > 1 && $2 ~ /^(bmp|ico)/ { print $1; if ($10 != "") print $10 }' \
    "$corpus/manifest.tsv" | while read -r f; do
    mkdir -p "$data/$(dirname "$f")"
    cp "$corpus/$f" "$data/$f"
    chmod 644 "$data/$f"
done

# PCX and JPEG files with the picture each test compares against: libjpeg's 236-level grey
# picture for greyscale JPEGs, else X.ref.png; CGA_BW.PCX is compared with netpbm's picture,
# which paints 1-bit files in their header palette. icc_profile_big.jpg (0.5 MB) is left out.
awk -F'\t' 'NR > 1 && ($2 == "pcx" || $2 == "jpeg") && $1 !~ /icc_profile_big/ { print $1 }' \
    "$corpus/manifest.tsv" | while read -r f; do
    mkdir -p "$data/$(dirname "$f")"
    cp "$corpus/$f" "$data/$f"
    if [ -e "$corpus/$f.ref-grey236.png" ]; then
        cp "$corpus/$f.ref-grey236.png" "$data/$f.ref-grey236.png"
    elif [ -e "$corpus/$f.ref.png" ]; then
        cp "$corpus/$f.ref.png" "$data/$f.ref.png"
    fi
done
cp "$corpus/kryptan-pcx/CGA_BW.PCX.alt-netpbm.png" "$corpus/kryptan-pcx/LICENSE-MIT" \
    "$corpus/kryptan-pcx/LICENSE-APACHE" "$corpus/kryptan-pcx/LICENSE-WTFPL" \
    "$corpus/kryptan-pcx/cga-pcx.txt" "$data/kryptan-pcx/"
cp "$corpus/libjpeg-turbo/LICENSE.txt" "$corpus/libjpeg-turbo/README.ijg" "$data/libjpeg-turbo/"
find "$data/kryptan-pcx" "$data/libjpeg-turbo" "$data"/*/pcx "$data"/*/jpeg -type f \
    -exec chmod 644 {} +

cp "$corpus/pillow/LICENSE" "$data/pillow/LICENSE"
cp "$corpus/image-rs/LICENSE-MIT" "$corpus/image-rs/LICENSE-APACHE" "$data/image-rs/"
cp "$corpus/libjpeg-turbo/LICENSE.md" "$data/libjpeg-turbo/LICENSE.md"
chmod 644 "$data"/pillow/LICENSE "$data"/image-rs/LICENSE-* "$data"/libjpeg-turbo/LICENSE.md

cat > "$data/bmpsuite/README.md" <<'TEXT'
BMP Suite 2.8 by Jason Summers (github.com/jsummers/bmpsuite, commit 555e43af40c3): files
written by its generator, whose author states that the image files it generates are in the
public domain. Only those image files are copied here (with reference decodes made by other
decoders); the suite's program, page and pictures are under other terms and are not included.
TEXT
cat > "$data/generated/README.md" <<'TEXT'
Written for the test corpus with ImageMagick, icoutils, Pillow, netpbm, libjpeg-turbo's cjpeg
and jpegtran, and coreutils head (the truncated copies) from Debian 12; no licence claims are
made for them. Their pictures derive from ImageMagick's built-in "rose:" and "logo:" images,
which belong to ImageMagick (ImageMagick licence). Each file's exact command is in the corpus
manifest. X.ref-grey236.png is libjpeg's one-pass quantisation of a greyscale JPEG to 236
levels (djpeg -colors 236).
TEXT
cat > "$data/README.md" <<'TEXT'
Test inputs. The BMP, ICO, CUR, PCX and JPEG files under bmpsuite/, pillow/, image-rs/,
kryptan-pcx/, libjpeg-turbo/ and generated/ are copies from the shared picture corpus
(tools/import-corpus.sh), each with the reference decode X.ref.png made by an independent
decoder where one exists; each folder holds the licence or note that covers its files. Inputs
that once made a reader fail under the fuzzer go to fuzz-regressions/, each with a row in that
reader's table test.
TEXT
