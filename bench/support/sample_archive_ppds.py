#!/usr/bin/python3
# sample_archive_ppds.py - write a fixed sample of the openprinting-ppds archive's PPDs
# into FOLDER as 0.ppd, 1.ppd, ..., and "NAME KIND" for each, one a line, into
# FOLDER/names.txt. The sample takes every kind alike: PPDs without constraint lines,
# with few (1 to 49) and with many (50 or more), COUNT in all. Within a kind the PPDs are
# ordered by the SHA-256 of SEED and their name, so that a seed always gives the same
# sample, whatever the Python version. The archive is the package's own driver program,
# loaded as a module and decompressed once. Usage: sample_archive_ppds.py DRIVER FOLDER SEED COUNT
import base64
import hashlib
import importlib.machinery
import importlib.util
import lzma
import os
import re
import sys

driver, folder, seed, count = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
loader = importlib.machinery.SourceFileLoader("archive_driver", driver)
driver_spec = importlib.util.spec_from_loader("archive_driver", loader)
module = importlib.util.module_from_spec(driver_spec)
loader.exec_module(module)
index = module.load()
archive = lzma.decompress(base64.b64decode(index["ARCHIVE"].encode("ASCII")))
constraint = re.compile(rb"(?m)^\*(UIConstraints|NonUIConstraint)")
kinds = {"none": [], "few": [], "many": []}
for key, entry in sorted(index.items()):
    if key == "ARCHIVE":
        continue
    text = archive[entry[0]:entry[0] + entry[1]]
    if not text.startswith(b"*PPD-Adobe"):
        continue
    lines = len(constraint.findall(text))
    kind = "none" if lines == 0 else "few" if lines < 50 else "many"
    kinds[kind].append((hashlib.sha256((seed + ":" + key).encode()).hexdigest(), key, text))
chosen = []
names = list(kinds)
for i, kind in enumerate(names):
    take = count // len(names) + (1 if i < count % len(names) else 0)
    chosen += [(key, kind, text) for _, key, text in sorted(kinds[kind])[:take]]
with open(os.path.join(folder, "names.txt"), "w") as out:
    for n, (key, kind, text) in enumerate(chosen):
        with open(os.path.join(folder, "%d.ppd" % n), "wb") as ppd:
            ppd.write(text)
        out.write("%s:%s %s\n" % (os.path.basename(driver), key, kind))
