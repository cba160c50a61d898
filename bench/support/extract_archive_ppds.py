#!/usr/bin/python3
# extract_archive_ppds.py - write every PPD of the openprinting-ppds archive that has at
# least MIN constraint lines into FOLDER as 0.ppd, 1.ppd, ..., and their archive names,
# one a line, into FOLDER/names.txt. The archive is the package's own driver program,
# loaded as a module and decompressed once (its "cat" decompresses it again for every
# PPD). Usage: extract_archive_ppds.py DRIVER FOLDER MIN
import base64
import importlib.machinery
import importlib.util
import lzma
import os
import re
import sys

driver, folder, minimum = sys.argv[1], sys.argv[2], int(sys.argv[3])
loader = importlib.machinery.SourceFileLoader("archive_driver", driver)
driver_spec = importlib.util.spec_from_loader("archive_driver", loader)
module = importlib.util.module_from_spec(driver_spec)
loader.exec_module(module)
index = module.load()
archive = lzma.decompress(base64.b64decode(index["ARCHIVE"].encode("ASCII")))
constraint = re.compile(rb"(?m)^\*(UIConstraints|NonUIConstraint)")
names = []
for key, entry in index.items():
    if key == "ARCHIVE":
        continue
    text = archive[entry[0]:entry[0] + entry[1]]
    if len(constraint.findall(text)) < minimum:
        continue
    with open(os.path.join(folder, "%d.ppd" % len(names)), "wb") as out:
        out.write(text)
    names.append(os.path.basename(driver) + ":" + key)
with open(os.path.join(folder, "names.txt"), "w") as out:
    out.write("".join(name + "\n" for name in names))
