#!/bin/sh
# Compiles with clang, syntax only, every source that a GCC build compiles (from its
# compile_commands.json), so code that only GCC accepts is found before the clang builds
# (fuzzing) break. Sources of one folder are checked together in batches; a failing batch
# is checked file by file, so only real errors are reported. A source whose text, headers
# and flags passed before is skipped (stamps in $TONARO_CLANG_CHECK_CACHE, by default
# ~/.cache/tonaro-clang-syntax). Usage: clang-syntax-check.sh BUILD_DIR [JOBS]
set -eu
build=$1
jobs=${2:-$(nproc)}
compiler=${CLANG_CXX:-clang++}
if ! command -v "$compiler" >/dev/null 2>&1; then
  echo "clang syntax check: $compiler not found" >&2
  exit 1
fi
exec python3 - "$build" "$jobs" "$compiler" <<'EOF'
import concurrent.futures, hashlib, json, os, shlex, subprocess, sys, tempfile

build, jobs, compiler = sys.argv[1], int(sys.argv[2]), sys.argv[3]
cache = os.environ.get("TONARO_CLANG_CHECK_CACHE") or os.path.join(
    os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "tonaro-clang-syntax")
os.makedirs(cache, exist_ok=True)
BATCH = 12
# Flags that change code generation only.
DROPPED = ("-g", "-O0", "-O1", "-O2", "-O3", "-c", "-MD", "-MMD")


def flags_and_depfile(entry):
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    while args and os.path.basename(args[0]) in ("ccache", "env") or (args and "=" in args[0]):
        args = args[1:]
    flags, depfile, skip = [], None, False
    for i, arg in enumerate(args[1:], 1):
        if skip:
            skip = False
            continue
        if arg in ("-o", "-MT", "-MQ"):
            skip = True
        elif arg == "-MF":
            depfile = os.path.join(entry["directory"], args[i + 1])
            skip = True
        elif arg in DROPPED or arg.startswith("-fsanitize") or arg.startswith("-fno-sanitize") \
                or os.path.abspath(os.path.join(entry["directory"], arg)) == entry["file"]:
            continue
        else:
            flags.append(arg)
    return flags, depfile


file_digests = {}


def file_digest(name):
    if name not in file_digests:
        try:
            file_digests[name] = hashlib.sha1(open(name, "rb").read()).hexdigest()
        except OSError:
            file_digests[name] = None
    return file_digests[name]


def stamp(entry, flags, depfile):
    """The hash of the source, its headers (from the GCC build's depfile) and the flags."""
    digest = hashlib.sha1(" ".join(flags).encode())
    files = [entry["file"]]
    if depfile and os.path.exists(depfile):
        text = open(depfile).read().replace("\\\n", " ")
        files += shlex.split(text.split(":", 1)[1]) if ":" in text else []
    for name in sorted(set(files)):
        content = file_digest(name)
        if content is None:
            return None
        digest.update((name + content).encode())
    return digest.hexdigest()


def check(files, flags, directory):
    """clang's output for the files compiled as one translation unit; empty when clean."""
    with tempfile.NamedTemporaryFile("w", suffix=".cpp", delete=False) as unit:
        for name in files:
            unit.write('#include "%s"\n' % name)
    try:
        run = subprocess.run([compiler, "-fsyntax-only", "-Wno-everything", *flags, unit.name],
                             cwd=directory, capture_output=True, text=True)
        return "" if run.returncode == 0 else run.stderr
    finally:
        os.unlink(unit.name)


entries = json.load(open(os.path.join(build, "compile_commands.json")))
groups, stamps, skipped = {}, {}, 0
for entry in entries:
    flags, depfile = flags_and_depfile(entry)
    key = stamp(entry, flags, depfile)
    if key and os.path.exists(os.path.join(cache, key)):
        skipped += 1
        continue
    stamps[entry["file"]] = key
    group = (os.path.dirname(entry["file"]), tuple(flags), entry["directory"])
    groups.setdefault(group, []).append(entry["file"])

batches = []
for (folder, flags, directory), files in sorted(groups.items()):
    files.sort()
    for i in range(0, len(files), BATCH):
        batches.append((files[i:i + BATCH], list(flags), directory))


def check_batch(batch):
    files, flags, directory = batch
    if not check(files, flags, directory):
        return files, []
    # The batch may fail only because its files clash with each other: each on its own.
    errors = [(name, out) for name in files for out in [check([name], flags, directory)] if out]
    failed = {name for name, _ in errors}
    return [name for name in files if name not in failed], errors


failures = []
with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
    for passed, errors in pool.map(check_batch, batches):
        for name in passed:
            if stamps.get(name):
                open(os.path.join(cache, stamps[name]), "w").close()
        failures += errors

checked = sum(len(b[0]) for b in batches)
print("clang syntax check: %d sources checked, %d unchanged, %d failed" % (checked, skipped, len(failures)))
for name, out in failures:
    print("== %s\n%s" % (name, out), file=sys.stderr)
sys.exit(1 if failures else 0)
EOF
