# vorn.exe's progress line on Wine's console, with the names of the native
# case; vorn.exe counts a cell for each UTF-16 code unit, as the Windows
# console may give one.
# shellcheck source=tests/tool/e2e/cases/progress_widths.sh
source "$(dirname "${BASH_SOURCE[0]}")/../cases/progress_widths.sh"
