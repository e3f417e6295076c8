#!/usr/bin/env bash
# Builds the collection with ansible-galaxy, installs the archive into a temporary collections
# path, and holds the installed collection to Ansible's sanity checks. ansible-test builds a
# virtual environment from the package index for the checks that need Python packages; here
# those packages come from Debian, so those checks run with the same checkers and settings
# that ansible-test would give them, and ansible-test runs every check that needs none.
# Usage: tests/ansible/sanity_test.sh
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
PYTHON=/usr/bin/python3
SANITY=$($PYTHON -c 'import ansible_test, os; print(os.path.dirname(ansible_test.__file__))')/_util/controller/sanity
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# shellcheck source=tests/ansible/collection.sh
source "$ROOT/tests/ansible/collection.sh"

fail() {
    echo "ansible sanity FAILED: $*" >&2
    exit 1
}

echo "== Building and installing the collection"
install_collection "$WORK" || fail "the collection did not build and install"
cd "$COLLECTION"
mapfile -t MODULES < <(find plugins/modules -name '*.py' | sort)
mapfile -t PYTHON_FILES < <(find plugins -name '*.py' | sort)
mapfile -t YAML_FILES < <(find . -name '*.yml' | sort)

echo "== ansible-test sanity (the checks that need no Python packages)"
TESTS=(action-plugin-docs compile empty-init future-import-boilerplate ignores line-endings
    metaclass-boilerplate no-assert no-basestring no-dict-iteritems no-dict-iterkeys
    no-dict-itervalues no-get-exception no-illegal-filenames no-main-display no-smart-quotes
    no-unicode-literals replace-urlopen shebang symlinks use-argspec-type-path use-compat-six)
ansible-test sanity --color no --python-interpreter "$PYTHON" --python 3.11 \
    "${TESTS[@]/#/--test=}" || fail "ansible-test sanity"

echo "== validate-modules"
# The ignore file of ansible-test names what this collection is exempt from, and why.
mapfile -t IGNORED < <(sed -n 's/^\([^ ]*\) validate-modules:\([^ ]*\).*/\1 \2/p' tests/sanity/ignore-2.14.txt)
# Its option that checks each module's argument definitions against its documentation is the tool's
# own name, as ansible-test passes it.
PYTHONPATH=$ANSIBLE_COLLECTIONS_PATH $PYTHON "$SANITY/validate-modules/validate.py" --format json \
    --arg-spec --collection ansible_collections/voipupgrade/fleet --collection-version 1.0.0 \
    "${MODULES[@]}" >"$WORK/validate.json" || [ $? -eq 3 ]
$PYTHON - "$WORK/validate.json" "${IGNORED[@]}" <<'EOF' || fail "validate-modules"
import json, sys
ignored = set(sys.argv[2:])
errors = [(path, error["code"], error["msg"])
          for path, report in json.load(open(sys.argv[1])).items()
          for error in report["errors"] if "%s %s" % (path, error["code"]) not in ignored]
for error in errors:
    print("%s: %s: %s" % error)
sys.exit(1 if errors else 0)
EOF

echo "== ansible-doc"
for module in "${MODULES[@]}"; do
    name=voipupgrade.fleet.$(basename "$module" .py)
    ansible-doc --json -t module "$name" >"$WORK/doc.json" || fail "ansible-doc $name"
    $PYTHON -c 'import json, sys
doc = json.load(open(sys.argv[1]))[sys.argv[2]]
assert doc["doc"]["options"] and doc["examples"] and doc["return"], "documentation incomplete"' \
        "$WORK/doc.json" "$name" || fail "ansible-doc $name: no options, examples or return values"
done
ansible-doc -t role voipupgrade.fleet.site_upgrade >/dev/null || fail "ansible-doc of the role"

echo "== yamllint (with the documentation inside the modules)"
printf '%s\n' "${YAML_FILES[@]}" "${PYTHON_FILES[@]}" |
    $PYTHON "$SANITY/yamllint/yamllinter.py" >"$WORK/yamllint.json" || fail "yamllint did not run"
$PYTHON -c 'import json, sys
messages = json.load(open(sys.argv[1]))["messages"]
for m in messages: print("%(path)s:%(line)s: %(level)s %(message)s" % m)
sys.exit(1 if messages else 0)' "$WORK/yamllint.json" || fail "yamllint"

echo "== pep8"
mapfile -t PEP8_IGNORED < <(grep -v '^#' "$SANITY/pep8/current-ignore.txt" | grep .)
$PYTHON -m pycodestyle --max-line-length 160 --config /dev/null \
    --ignore "$(IFS=,; echo "${PEP8_IGNORED[*]}")" "${PYTHON_FILES[@]}" || fail "pep8"

echo "== pylint"
ANSIBLE_TEST_MODULES_PATH=plugins/modules ANSIBLE_TEST_MODULE_UTILS_PATH=plugins/module_utils \
    PYTHONPATH=$ANSIBLE_COLLECTIONS_PATH:$SANITY/pylint/plugins $PYTHON -m pylint --jobs 0 --reports n \
    --max-line-length 160 --max-complexity 20 --rcfile "$SANITY/pylint/config/collection.cfg" \
    --load-plugins deprecated,pylint.extensions.mccabe,string_format,unwanted \
    --collection-name voipupgrade.fleet --collection-version 1.0.0 "${PYTHON_FILES[@]}" ||
    fail "pylint"

echo "Sanity checks of voipupgrade.fleet passed"
