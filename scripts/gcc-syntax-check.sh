#!/bin/sh
# Compiles with GCC, syntax only, every source of the clang test build (from its
# compile_commands.json) that the GCC builds (the app and the benchmarks) compile too: all but
# the test programs' own sources. So code that only clang accepts is found before `make demo`
# breaks; GCC's warnings on those sources are shown. The standard headers are parsed once per
# flag set into a precompiled header. A source whose text, headers and flags passed before
# is skipped (stamps in $TONARO_GCC_CHECK_CACHE, by default ~/.cache/tonaro-gcc-syntax).
# With a FOLDER only the sources under that folder of the source tree are checked: `bench`
# over the benchmark build's compile commands checks the benchmarks, which no test build holds.
# Usage: gcc-syntax-check.sh BUILD_DIR [JOBS] [FOLDER]
set -eu
build=$1
jobs=${2:-$(nproc)}
folder=${3:-}
compiler=${GCC_CXX:-g++}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v "$compiler" >/dev/null 2>&1; then
  echo "GCC syntax check: $compiler not found" >&2
  exit 1
fi
exec python3 - "$build" "$jobs" "$compiler" "$source_dir" "$folder" <<'EOF'
import concurrent.futures, hashlib, json, os, shlex, subprocess, sys, tempfile

build, jobs, compiler, source_dir, only = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
cache = os.environ.get("TONARO_GCC_CHECK_CACHE") or os.path.join(
    os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "tonaro-gcc-syntax")
os.makedirs(cache, exist_ok=True)
# Flags that change code generation only, clang's for its precompiled headers, and the include
# check's syntax-only one (the check's own).
DROPPED = ("-g", "-g1", "-O0", "-O1", "-O2", "-O3", "-c", "-MD", "-MMD", "-fpch-instantiate-templates",
           "-fsyntax-only")
# What GCC needs beyond clang's flags: a class of one source of a unity unit with a member of a
# type of its anonymous namespace reads to GCC as a header's. And GCC's own errors of the GCC
# builds, which clang has no warning for: a bytewise write into an object of a non-trivial class.
ADDED = ["-Wno-subobject-linkage", "-Werror=class-memaccess"]


def command_line(entry):
    return shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])


def flags_and_object(entry):
    args = command_line(entry)
    while args and os.path.basename(args[0]) in ("ccache", "env") or (args and "=" in args[0]):
        args = args[1:]
    # clang's precompiled header comes as "-Xclang -include-pch -Xclang <file>".
    args = [arg for arg in args if arg != "-Xclang"]
    flags, output, skip = [], None, False
    for i, arg in enumerate(args[1:], 1):
        if skip:
            skip = False
            continue
        if arg == "-o":
            output = args[i + 1]
            skip = True
        elif arg in ("-MT", "-MQ", "-MF"):
            skip = True
        elif arg in ("-include", "-include-pch") and "cmake_pch.hxx" in args[i + 1]:
            # The build's precompiled header is clang's; the check makes its own.
            skip = True
        elif arg == "-Winvalid-pch":
            continue
        elif arg in DROPPED or arg.startswith("-fsanitize") or arg.startswith("-fno-sanitize") \
                or os.path.abspath(os.path.join(entry["directory"], arg)) == entry["file"]:
            continue
        else:
            flags.append(arg)
    return flags + ADDED, output


def ninja_deps(build):
    """The files each object was compiled from, as Ninja recorded them (it keeps no depfiles)."""
    run = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True)
    deps, current = {}, None
    for line in run.stdout.splitlines():
        if line and not line.startswith(" "):
            current = line.split(":", 1)[0]
            deps[current] = []
        elif line.strip() and current is not None:
            deps[current].append(line.strip())
    return deps


file_digests = {}


def file_digest(name):
    if name not in file_digests:
        try:
            file_digests[name] = hashlib.sha1(open(name, "rb").read()).hexdigest()
        except OSError:
            file_digests[name] = None
    return file_digests[name]


def stamp(entry, flags, deps):
    """The hash of the source, every file it includes (as the build recorded them) and the
    flags; None when the build has no record, so that the source is checked."""
    if deps is None:
        return None
    digest = hashlib.sha1(" ".join(flags).encode())
    files = [entry["file"]] + [os.path.join(entry["directory"], name) for name in deps]
    for name in sorted(set(os.path.normpath(name) for name in files)):
        content = file_digest(name)
        if content is None:
            return None
        digest.update((name + content).encode())
    return digest.hexdigest()


# The build's precompiled standard headers, parsed once per flag set into a precompiled header,
# which roughly halves the cost of each source; every source still includes what it needs
# itself. Making one costs about as much as three sources save: smaller sets go without.
PRELUDE = ["algorithm", "array", "atomic", "chrono", "cmath", "condition_variable", "cstddef", "cstdint", "cstdio",
           "cstdlib", "cstring", "filesystem", "fstream", "functional", "limits", "map", "memory", "mutex",
           "optional", "set", "span", "sstream", "string", "string_view", "thread", "utility", "vector"]
TEST_PRELUDE = PRELUDE + ["gtest/gtest.h"]
PRELUDE_MIN_SOURCES = 4


def make_pch(group, folder):
    """The prelude's header, beside its compiled form, which GCC takes in its place."""
    flags, is_test, directory = group
    header = os.path.join(folder, "prelude%d.h" % abs(hash(group)))
    with open(header, "w") as out:
        out.writelines("#include <%s>\n" % name for name in (TEST_PRELUDE if is_test else PRELUDE))
    run = subprocess.run([compiler, "-x", "c++-header", "-w", *flags, header, "-o", header + ".gch"],
                         cwd=directory, capture_output=True, text=True)
    return header if run.returncode == 0 else None


def check(name, flags, directory, pch):
    """Whether GCC compiles the source, and what it said."""
    extra = ["-include", pch] if pch else []
    run = subprocess.run([compiler, "-fsyntax-only", *extra, *flags, name],
                         cwd=directory, capture_output=True, text=True)
    return run.returncode == 0, run.stderr


def built_by_gcc(name):
    """None of the tests' sources is compiled by the GCC builds. A unity unit lies in the build
    folder, under the source folder of its target."""
    real = os.path.realpath(name)
    base = os.path.realpath(build) if real.startswith(os.path.realpath(build) + os.sep) else source_dir
    path = os.path.relpath(real, os.path.realpath(base)).split(os.sep)
    return path[0] != "tests"


def in_folder(name):
    """The source lies under the folder of the source tree that the check is limited to, if any."""
    if not only:
        return True
    relative = os.path.relpath(os.path.realpath(name), os.path.realpath(source_dir))
    return relative.split(os.sep)[0] == only


def unit_members(entries):
    """The sources that the entries' unity units include, by absolute path."""
    members = set()
    for entry in entries:
        name = os.path.join(entry["directory"], entry["file"])
        if os.path.basename(os.path.dirname(name)) != "Unity":
            continue
        with open(name) as unit:
            members.update(line.split('"')[1] for line in unit if line.startswith('#include "'))
    return members


def checked_once(entries):
    """Each source once per build: not the include check's syntax-only copy of a source that the
    build compiles, alone or in a unity unit."""
    compiled = unit_members(entries)
    for entry in entries:
        if "-fsyntax-only" not in command_line(entry):
            compiled.add(os.path.normpath(os.path.join(entry["directory"], entry["file"])))
    return [entry for entry in entries if "-fsyntax-only" not in command_line(entry)
            or os.path.normpath(os.path.join(entry["directory"], entry["file"])) not in compiled]


entries = checked_once([entry for entry in json.load(open(os.path.join(build, "compile_commands.json")))
                        if built_by_gcc(os.path.join(entry["directory"], entry["file"]))
                        and in_folder(os.path.join(entry["directory"], entry["file"]))])
recorded = ninja_deps(build)
groups, stamps, skipped = {}, {}, 0
for entry in entries:
    if entry["file"].endswith("cmake_pch.hxx.cxx"):
        continue
    flags, output = flags_and_object(entry)
    key = stamp(entry, flags, recorded.get(output))
    if key and os.path.exists(os.path.join(cache, key)):
        skipped += 1
        continue
    stamps[entry["file"]] = key
    # GoogleTest's programs are compiled with its definitions; other programs under tests/ are not.
    is_test = any("GTEST_" in flag for flag in flags)
    group = (tuple(flags), is_test, entry["directory"])
    groups.setdefault(group, []).append(entry["file"])

failures, warned = [], []
with tempfile.TemporaryDirectory() as folder, concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
    shared = [group for group, names in groups.items() if len(names) >= PRELUDE_MIN_SOURCES]
    pchs = dict(zip(shared, pool.map(lambda group: make_pch(group, folder), shared)))
    work = [(name, list(group[0]), group[2], pchs.get(group)) for group, names in groups.items() for name in names]
    for (name, *_), (passed, out) in zip(work, pool.map(lambda job: check(*job), work)):
        if not passed:
            failures.append((name, out))
            continue
        if out:
            warned.append((name, out))
        elif stamps.get(name):
            open(os.path.join(cache, stamps[name]), "w").close()

checked = sum(len(names) for names in groups.values())
print("GCC syntax check%s: %d sources checked, %d unchanged, %d with warnings, %d failed"
      % (" of %s/" % only if only else "", checked, skipped, len(warned), len(failures)))
for name, out in warned + failures:
    print("== %s\n%s" % (name, out), file=sys.stderr)
sys.exit(1 if failures else 0)
EOF
