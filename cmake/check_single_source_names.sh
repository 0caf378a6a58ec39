#!/usr/bin/env bash
# check_single_source_names.sh FILE...: in each one-file source, as
# cmake/write_single_source.cmake writes it, no name that one joined file
# keeps to itself (declared at namespace scope in an unnamed namespace, as
# static, or as a constexpr variable) is declared at the same namespace's
# scope in another joined file that the same build builds. Built apart,
# each file has a name of its own; joined into one translation unit, the
# two are in one scope: two types or variables fail the build, but two
# functions become overloads of each other, and a call in the later file
# may take the earlier file's function without a word. Each such name is
# reported with its namespace and the two files; the status is 1 when there
# is one.
#
# The files are read as the project writes C++: no raw string literal, no
# line continuation, no macro that opens or closes a scope. What builds a
# declaration comes from the conditions around it: two declarations that
# stand on either side of one macro's test (#ifdef X and its #else, #ifndef
# X, defined(X) and !defined(X)) are never built together. So a pair's files
# are, which the join puts under #ifndef _WIN32 and #else, and so are the
# bodies that a program's file picks between with #ifdef.
set -uo pipefail

status=0
for single in "$@"; do
  awk -v single="${single##*/}" '
    # The branch of a macro that a condition opens: "X=1" where X is
    # defined, "X=0" where it is not, "" for any other test.
    function branchOf(condition,    name) {
      if (match(condition, /^ifn?def[ \t]+[A-Za-z_][A-Za-z0-9_]*/)) {
        name = substr(condition, RSTART, RLENGTH); sub(/^ifn?def[ \t]+/, "", name)
        return name (condition ~ /^ifndef/ ? "=0" : "=1")
      }
      if (match(condition, /^(el)?if[ \t]+!?[ \t]*defined[ \t]*\(?[ \t]*[A-Za-z_][A-Za-z0-9_]*/)) {
        name = substr(condition, RSTART, RLENGTH); sub(/.*[ \t(]/, "", name); sub(/.*defined/, "", name)
        return name (condition ~ /^(el)?if[ \t]+!/ ? "=0" : "=1")
      }
      return ""
    }
    # The other branch of the same macro.
    function otherBranch(branch) {
      if (branch == "") return ""
      return substr(branch, 1, length(branch) - 1) (substr(branch, length(branch)) == "1" ? "0" : "1")
    }
    # The branches around the current place, each followed by a blank.
    function currentBranches(    i, out) {
      out = ""
      for (i = 1; i <= conditions; ++i) if (condition[i] != "") out = out condition[i] " "
      return out
    }
    # Whether two places stand on either side of the test of one macro.
    function apart(a, b,    n, parts, k) {
      n = split(a, parts, " ")
      for (k = 1; k <= n; ++k) if (index(" " b, " " otherBranch(parts[k]) " ")) return 1
      return 0
    }
    # Drops attributes, and a template head (balanced angle brackets) from
    # the front, of a declaration.
    function bare(text,    i, depth, c) {
      gsub(/\[\[[^]]*\]\]/, " ", text)
      gsub(/__attribute__[ \t]*\(\(([^()]|\([^()]*\))*\)\)/, " ", text)
      while (match(text, /^[ \t]*template[ \t]*</)) {
        depth = 0
        for (i = RLENGTH; i <= length(text); ++i) {
          c = substr(text, i, 1)
          if (c == "<") ++depth
          else if (c == ">" && --depth == 0) break
        }
        text = substr(text, i + 1)
      }
      sub(/^[ \t]+/, "", text)
      return text
    }
    # Records the declaration `text`, which ends at namespace scope.
    function declare(text,    name, head, kind, internal, key, i) {
      text = bare(text)
      if (text == "" || text ~ /^(static_assert|using[ \t]+namespace|friend)([^A-Za-z0-9_]|$)/) return
      if (text ~ /operator/) return
      internal = anonymous > 0
      if (text ~ /^using[ \t]/ && text !~ /^using[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*=/) return
      if (match(text, /^using[ \t]+[A-Za-z_][A-Za-z0-9_]*/)) {
        name = substr(text, RSTART, RLENGTH); sub(/^using[ \t]+/, "", name)
      } else if (match(text, /^namespace[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*=/)) {
        name = substr(text, RSTART, RLENGTH); sub(/^namespace[ \t]+/, "", name); sub(/[ \t]*=$/, "", name)
      } else if (match(text, /^(struct|class|union|enum([ \t]+(class|struct))?)[ \t]+[A-Za-z_][A-Za-z0-9_]*/)) {
        name = substr(text, RSTART, RLENGTH); sub(/.*[ \t]/, "", name)
      } else {
        # A function: the name before its parameters; a variable: the name
        # before its initialiser, its bounds or the end.
        head = text
        if (match(head, /[(=[{]/)) {
          kind = substr(head, RSTART, 1)
          head = substr(head, 1, RSTART - 1)
        } else {
          kind = ";"
        }
        sub(/[ \t]+$/, "", head)
        # A qualified name defines what another declaration named.
        if (head ~ /::[ \t]*[A-Za-z_][A-Za-z0-9_]*$/) return
        if (!match(head, /[A-Za-z_][A-Za-z0-9_]*$/)) return
        name = substr(head, RSTART, RLENGTH)
        if (head ~ /(^|[^A-Za-z0-9_])static([^A-Za-z0-9_]|$)/) internal = 1
        if (kind != "(" && head ~ /(^|[^A-Za-z0-9_])constexpr([^A-Za-z0-9_]|$)/ &&
            head !~ /(^|[^A-Za-z0-9_])(inline|extern)([^A-Za-z0-9_]|$)/) internal = 1
      }
      key = scope() name
      i = ++count[key]
      where[key, i] = files[depth_of_files]
      builtFor[key, i] = currentBranches()
      own[key, i] = internal
    }
    # The named namespaces around the current place, as a qualifier.
    function scope(    i, out) {
      out = ""
      for (i = 1; i <= braces; ++i) if (brace[i] != "" && brace[i] != "-" && brace[i] != "+") out = out brace[i] "::"
      return out
    }
    # Whether the current place is at namespace scope.
    function atNamespaceScope(    i) {
      for (i = 1; i <= braces; ++i) if (brace[i] == "") return 0
      return 1
    }
    # A brace opens after the declaration `text`: an unnamed namespace
    # ("-"), a named one (its name), an extern "C" block ("+"), or anything
    # else ("").
    function openBrace(text,    name) {
      text = bare(text)
      if (text ~ /^(inline[ \t]+)?namespace[ \t]*$/) { brace[++braces] = "-"; ++anonymous; return }
      if (match(text, /^(inline[ \t]+)?namespace[ \t]+[A-Za-z_][A-Za-z0-9_:]*[ \t]*$/)) {
        name = text; sub(/^(inline[ \t]+)?namespace[ \t]+/, "", name); sub(/[ \t]+$/, "", name)
        brace[++braces] = name; return
      }
      if (text ~ /^extern[ \t]*""[ \t]*$/) { brace[++braces] = "+"; return }
      declare(text)
      brace[++braces] = ""
    }
    function closeBrace() {
      if (braces == 0) return
      if (brace[braces] == "-") --anonymous
      --braces
    }
    BEGIN { depth_of_files = 0; conditions = 0; braces = 0; anonymous = 0; decl = ""; parens = 0; commented = 0 }
    /^\/\/ ---- end of / { if (depth_of_files > 1) --depth_of_files; next }
    /^\/\/ ---- / {
      name = substr($0, 9)
      if (name ~ /\.cc$/) depth_of_files = 1; else ++depth_of_files
      files[depth_of_files] = name
      next
    }
    /^[ \t]*#/ {
      line = $0
      sub(/^[ \t]*#[ \t]*/, "", line)
      if (line ~ /^if/) { condition[++conditions] = branchOf(line); first[conditions] = condition[conditions] }
      else if (line ~ /^elif/ && conditions > 0) condition[conditions] = branchOf(line)
      else if (line ~ /^else/ && conditions > 0) condition[conditions] = otherBranch(first[conditions])
      else if (line ~ /^endif/ && conditions > 0) --conditions
      next
    }
    {
      line = $0
      if (commented) {
        if (!sub(/^([^*]|\*+[^*\/])*\*+\//, "", line)) next
        commented = 0
      }
      gsub(/"([^"\\]|\\.)*"/, "\"\"", line)
      gsub(/\047([^\047\\]|\\.)+\047/, "\047\047", line)
      gsub(/\/\*([^*]|\*+[^*\/])*\*+\//, " ", line)
      sub(/\/\/.*/, "", line)
      if (sub(/\/\*.*/, "", line)) commented = 1
      n = length(line)
      for (i = 1; i <= n; ++i) {
        c = substr(line, i, 1)
        if (!atNamespaceScope()) {
          if (c == "{") brace[++braces] = ""
          else if (c == "}") closeBrace()
          continue
        }
        if (c == "(") ++parens
        else if (c == ")") --parens
        if (parens > 0 || (c != "{" && c != "}" && c != ";")) { decl = decl c; continue }
        if (c == "{") openBrace(decl)
        else if (c == "}") closeBrace()
        else declare(decl)
        decl = ""
      }
      decl = decl " "
    }
    END {
      clashes = 0
      for (key in count) {
        for (i = 1; i <= count[key]; ++i) for (j = i + 1; j <= count[key]; ++j) {
          if (where[key, i] == where[key, j]) continue
          if (!own[key, i] && !own[key, j]) continue
          if (apart(builtFor[key, i], builtFor[key, j])) continue
          pair = where[key, i] SUBSEP where[key, j]
          if ((key, pair) in told) continue
          told[key, pair] = 1
          printf "%s: %s is declared in %s and in %s: in one translation unit they are one name\n",
                 single, key, where[key, i], where[key, j]
          ++clashes
        }
      }
      exit clashes > 0
    }
  ' "$single" | LC_ALL=C sort || status=1
done
exit $status
