# cmake -DPROGRAM=path/to/dovrane -DMAN_DIR=dir -DCOMPLETION=file -DVERSION=1.0 -P GenerateCommandDocs.cmake
#
# Writes dovrane.1 and one dovrane-COMMAND.1 per command into MAN_DIR, and a bash completion
# script into COMPLETION, all from the program's own help: `dovrane --help` lists the
# commands ("commands:" then "  NAME  summary" lines), `dovrane COMMAND --help` their
# options ("  --name TYPE" or "  --name TYPE:{a,b,c}" lines, as CLI11 prints them). A
# program whose help cannot be read fails the build.
cmake_policy(VERSION 3.25)
foreach(v PROGRAM MAN_DIR COMPLETION VERSION)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "GenerateCommandDocs.cmake needs -D${v}=...")
  endif()
endforeach()

function(run_help out)
  execute_process(COMMAND ${PROGRAM} ${ARGN} --help RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${ARGN} --help failed (${rc}): ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Text as roff lines: backslashes doubled, a line starting with . or ' protected.
function(roff_text out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(TIMESTAMP today "%Y-%m-%d" UTC)  # SOURCE_DATE_EPOCH, when set, makes it reproducible

run_help(main_help)
string(REPLACE "\n" ";" main_lines "${main_help}")
set(commands "")
set(in_commands FALSE)
set(command_list_roff "")
foreach(line IN LISTS main_lines)
  if(line MATCHES "^commands:")
    set(in_commands TRUE)
  elseif(in_commands AND line MATCHES "^  ([a-z][a-z0-9-]*)  +(.*)$")
    list(APPEND commands ${CMAKE_MATCH_1})
    roff_text(summary "${CMAKE_MATCH_2}")
    set(summary_${CMAKE_MATCH_1} "${summary}")
    string(APPEND command_list_roff ".TP\n.B dovrane ${CMAKE_MATCH_1}\n${summary}\n")
  endif()
endforeach()
if(NOT commands)
  message(FATAL_ERROR "${PROGRAM} --help lists no commands")
endif()

file(MAKE_DIRECTORY ${MAN_DIR})
file(GLOB old_pages ${MAN_DIR}/*.1)
if(old_pages)
  file(REMOVE ${old_pages})
endif()

set(see_also "")
foreach(c IN LISTS commands)
  list(APPEND see_also "\\fBdovrane-${c}\\fR(1)")
endforeach()
list(JOIN see_also ",\n" see_also)

file(WRITE ${MAN_DIR}/dovrane.1
".TH DOVRANE 1 \"${today}\" \"dovrane ${VERSION}\" \"User Commands\"
.SH NAME
dovrane \\- phase diagrams and phase equilibria from the command line
.SH SYNOPSIS
.B dovrane
.I COMMAND
[\\fIOPTIONS\\fR]
.br
.B dovrane help
.I COMMAND
.SH DESCRIPTION
Each command has a page of its own with its options.
Temperatures are in degrees Celsius, pressures in kPa.
.SH COMMANDS
${command_list_roff}.SH EXIT STATUS
0 on success, 1 for a calculation that could not be done, 2 for bad usage.
.SH FILES
The databank and the extension's definition are read from share/dovrane/data under the
installation prefix, or from \\fB$DOVRANE_DATA_DIR\\fR/data when that variable is set.
.SH SEE ALSO
${see_also}
")

set(completion_cases "")
foreach(c IN LISTS commands)
  run_help(help ${c})
  roff_text(help_roff "${help}")
  string(TOUPPER "${c}" upper)
  file(WRITE ${MAN_DIR}/dovrane-${c}.1
".TH DOVRANE-${upper} 1 \"${today}\" \"dovrane ${VERSION}\" \"User Commands\"
.SH NAME
dovrane-${c} \\- ${summary_${c}}
.SH SYNOPSIS
.B dovrane ${c}
[\\fIOPTIONS\\fR]
.SH DESCRIPTION
The command's own help (\\fBdovrane ${c} \\-\\-help\\fR):
.PP
.nf
${help_roff}
.fi
.SH SEE ALSO
\\fBdovrane\\fR(1)
")

  # Options of the command, those taking a value, and the choices a value has.
  string(REPLACE "\n" ";" lines "${help}")
  set(options "")
  set(value_cases "")
  set(file_options "")
  # An option's description is on its line or the next; a text value whose description
  # speaks of a file or folder completes as a path, another text or number as nothing.
  list(LENGTH lines line_count)
  set(index 0)
  foreach(line IN LISTS lines)
    math(EXPR index "${index} + 1")
    if(line MATCHES "^  (-[a-zA-Z],)?(--[a-z][a-z0-9-]*)( ([A-Z]+)(:{([^}]*)})?)?")
      set(name ${CMAKE_MATCH_2})
      set(type "${CMAKE_MATCH_4}")
      set(choices "${CMAKE_MATCH_6}")
      set(description "${line}")
      if(index LESS line_count)
        list(GET lines ${index} next)
        if(NOT next MATCHES "^  -")
          string(APPEND description " ${next}")
        endif()
      endif()
      list(APPEND options ${name})
      if(choices)
        string(REPLACE "," " " choices "${choices}")
        string(APPEND value_cases "      ${name}) COMPREPLY=($(compgen -W \"${choices}\" -- \"$cur\")); return ;;\n")
      elseif(type STREQUAL "TEXT" AND description MATCHES "(file|folder|FILE|directory)")
        list(APPEND file_options ${name})
      elseif(type)
        string(APPEND value_cases "      ${name}) return ;;\n")
      endif()
    endif()
  endforeach()
  list(JOIN options " " options)
  if(file_options)
    list(JOIN file_options "|" file_options)
    string(APPEND value_cases "      ${file_options}) COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n")
  endif()
  string(APPEND completion_cases "    ${c})\n      case \"$prev\" in\n${value_cases}      esac\n      words=\"${options}\" ;;\n")
endforeach()

list(JOIN commands " " command_words)
get_filename_component(completion_dir ${COMPLETION} DIRECTORY)
file(MAKE_DIRECTORY ${completion_dir})
file(WRITE ${COMPLETION}
"# bash completion for dovrane, written from the program's --help at build time.
_dovrane() {
    local cur=\"\${COMP_WORDS[COMP_CWORD]}\" prev=\"\${COMP_WORDS[COMP_CWORD-1]}\" words=\"\"
    if [ \"$COMP_CWORD\" -eq 1 ]; then
        COMPREPLY=($(compgen -W \"${command_words} help --help\" -- \"$cur\"))
        return
    fi
    case \"\${COMP_WORDS[1]}\" in
${completion_cases}    help)
      [ \"$COMP_CWORD\" -eq 2 ] && words=\"${command_words}\" ;;
    esac
    COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))
}
complete -F _dovrane dovrane
")
