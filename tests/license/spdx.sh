#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file of the checkout names the project's license near its top, in its own comment
# syntax; a new file without the line fails here. Files that cannot hold a comment (JSON, images,
# the license texts, Markdown) are covered by the license in LICENSE and the README.
#   spdx.sh SOURCE_DIR
set -eu
cd "$1"
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "not a git checkout: nothing to check"
    exit 0
fi
missing=0
for file in $(git ls-files -- '*.cpp' '*.h' '*.js' '*.css' '*.html' '*.ui' '*.cmake' '*.sh' '*.py' '*.desktop' \
                               '*.ts' '*.lintian-overrides' '*CMakeLists.txt' Makefile .ci/run '*.gitignore' \
                               .clang-format); do
    [ -f "$file" ] || continue
    if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
        echo "no license line: $file"
        missing=$((missing + 1))
    fi
done
[ "$missing" -eq 0 ] || { echo "$missing file(s) without the license line"; exit 1; }
echo "every source file names its license"
