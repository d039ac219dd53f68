#!/usr/bin/env bash
# Installs what is missing, builds, and starts kilvara-auto with the given
# arguments: ./run.sh, ./run.sh --help, ./run.sh calc --cost 30000 ...
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD_DIR="${KILVARA_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/setup.sh" "$BUILD_DIR" >&2
exec "$BUILD_DIR/kilvara-auto" "$@"
