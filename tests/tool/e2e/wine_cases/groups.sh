# vorn.exe and the Windows self-extractor on the native case's -9 tree,
# without its links.
with_links=no
# shellcheck source=tests/tool/e2e/cases/groups.sh
source "$(dirname "${BASH_SOURCE[0]}")/../cases/groups.sh"
