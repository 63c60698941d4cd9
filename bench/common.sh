# What the measuring scripts share (bench/*.sh, tools/measure_window.sh); each
# sources it after its own header comment and `set -euo pipefail`:
#
#   . "$(dirname "$0")/../bench/common.sh"
#   measure_options --build=build --frames=frames -- "$@"
#   need_tool valgrind valgrind
#   need_program "$build/vemra"
#
# Messages name the script; a wrong option or a missing tool exits 2.

measure_script=$(basename "$0")

# One line on stderr, then exit 2.
measure_fail() {
  echo "$measure_script: $*" >&2
  exit 2
}

# The script's header comment, from its second line to the first that is not
# a comment, without the comment marks: what --help prints.
measure_help() {
  awk 'NR > 1 && !/^#/ {exit} NR > 1 {sub(/^# ?/, ""); print}' "$0"
}

# measure_options SPEC... -- ARGUMENTS...: the script's command line into its
# variables. A SPEC is
#   --option=variable  the option takes the next word as its value
#   @variable          one word that is not an option (a file, say)
#   --=array           everything after a "--" goes to the program measured
# -h and --help print the header comment; anything else is refused.
measure_options() {
  local -A valued=()
  local positional= rest=
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    case "$1" in
      --=*) rest=${1#--=} ;;
      --*=*) valued[${1%%=*}]=${1#*=} ;;
      @*) positional=${1#@} ;;
      *) measure_fail "measure_options: bad spec '$1'" ;;
    esac
    shift
  done
  [ $# -gt 0 ] && shift
  local given=0
  while [ $# -gt 0 ]; do
    case "$1" in
      -h|--help) measure_help; exit 0 ;;
      --)
        [ -n "$rest" ] || measure_fail "unknown option '--' (--help lists them)"
        shift
        local -n into=$rest
        into=("$@")
        return 0
        ;;
      -*)
        [ -n "${valued[$1]+set}" ] || measure_fail "unknown option '$1' (--help lists them)"
        [ $# -ge 2 ] || measure_fail "$1 needs a value"
        printf -v "${valued[$1]}" '%s' "$2"
        shift 2
        ;;
      *)
        [ -n "$positional" ] && [ $given -eq 0 ] || measure_fail "unexpected argument '$1' (--help lists the options)"
        printf -v "$positional" '%s' "$1"
        given=1
        shift
        ;;
    esac
  done
}

# need_tool COMMAND PACKAGE: the command is on the PATH, or the script ends
# saying which Debian package has it.
need_tool() {
  command -v "$1" >/dev/null || measure_fail "$1 is missing (apt-get install $2)"
}

# need_program FILE: the built program the script measures.
need_program() {
  [ -x "$1" ] || measure_fail "no program at $1 (build it first)"
}

# The median of the numbers on stdin, one a line: the middle one, and of an
# even count the lower of the two middle ones, so the figure is always one
# that was measured.
median() {
  sort -n | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]}'
}

# The instructions a callgrind output file counted (its summary line).
callgrind_total() {
  awk '/^summary:/ {print $2}' "$1"
}
