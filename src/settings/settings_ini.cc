// Reading and writing the settings' text.
#include "settings/settings_ini.h"

#include <ini.h>

#include <charconv>
#include <cstring>

namespace mp {

namespace {

// Lines as inih asks for them, counted, so that a wrong value is told with its line.
struct Reading {
  std::string_view text;
  size_t pos = 0;
  // The number of the line last handed out, from 1; 0 in the two fields below means no such line.
  int line = 0;
  Settings* settings = nullptr;
  std::optional<std::string> problem;
  int problemLine = 0;
  int tooLongLine = 0;
};

// Works as fgets does for inih: the newline stays on the line, and nullptr ends the text. One call
// uses up one whole line, which keeps this count in step with inih's.
char* NextLine(char* out, int size, void* stream) {
  Reading& r = *static_cast<Reading*>(stream);
  if (r.pos >= r.text.size()) return nullptr;
  size_t end = r.text.find('\n', r.pos);
  end = end == std::string_view::npos ? r.text.size() : end + 1;
  std::string_view line = r.text.substr(r.pos, end - r.pos);
  r.pos = end;
  ++r.line;
  // A line needs room for its terminator too, so one of exactly size bytes is already too long. It
  // is cut and its rest dropped, not handed out as a further line.
  if (line.size() >= static_cast<size_t>(size)) {
    if (!r.tooLongLine) r.tooLongLine = r.line;
    line = line.substr(0, static_cast<size_t>(size) - 2);
  }
  std::memcpy(out, line.data(), line.size());
  out[line.size()] = '\0';
  return out;
}

std::string Range(const SettingRow& row) {
  if (row.kind == SettingKind::Switch) return "on or off";
  return std::to_string(row.min) + " to " + std::to_string(row.max);
}

// The whole value must be the number: "12x", "+5" and "" give nullopt, "-5" and "007" are read.
// Twelve characters cannot overflow an int64_t.
std::optional<int64_t> WholeNumber(std::string_view v) {
  int64_t n = 0;
  if (v.empty() || v.size() > 12) return std::nullopt;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
  return n;
}

// What is wrong with one setting line; "" when it is taken.
std::string Take(Reading& r, const char* section, const char* name, const char* value) {
  const std::string sec = section, key = name, val = value;
  const std::string where = sec + "." + key;
  if (sec.empty()) return "'" + key + "' stands before any [section]";
  const SettingRow* found = nullptr;
  bool sectionKnown = false;
  std::string keys;
  // No break at a match: the loop goes on to gather the section's keys for the message about an
  // unknown one.
  for (const SettingRow& row : SettingRows()) {
    if (sec != row.section) continue;
    sectionKnown = true;
    keys += std::string(keys.empty() ? "" : ", ") + row.key;
    if (key == row.key) found = &row;
  }
  if (!sectionKnown) {
    std::string sections;
    for (const SettingRow& row : SettingRows())
      if (sections.find(std::string("[") + row.section + "]") == std::string::npos)
        sections += std::string(sections.empty() ? "" : ", ") + "[" + row.section + "]";
    return "unknown section [" + sec + "] (the sections are " + sections + ")";
  }
  if (!found)
    return "unknown setting '" + key + "' in [" + sec + "] (its settings are " + keys + ")";
  Settings& s = *r.settings;
  // Noted before the value is checked. The set is not emptied here, so reading a second text into
  // the same Settings refuses the keys it repeats.
  if (!s.given.insert(where).second) return key + " is given twice";
  const std::string shown = key + " = " + val + ": allowed ";
  switch (found->kind) {
    case SettingKind::Number: {
      std::optional<int64_t> n = WholeNumber(val);
      // The range is checked on the 64-bit number, before the cast to int could change it. With 10
      // to 3600 allowed, 5 gives "idle_seconds = 5: allowed 10 to 3600".
      if (!n || *n < found->min || *n > found->max) return shown + Range(*found);
      *found->number(s) = static_cast<int>(*n);
      return "";
    }
    case SettingKind::Switch:
      if (val != "on" && val != "off") return shown + Range(*found);
      *found->flag(s) = val == "on";
      return "";
    case SettingKind::Text: {
      if (found->check) {
        // The check's words follow "allowed " in the message, so they must read on from there.
        if (const char* why = found->check(val)) return shown + why;
      }
      *found->text(s) = val;
      return "";
    }
  }
  return "";
}

int OnSetting(void* user, const char* section, const char* name, const char* value) {
  Reading& r = *static_cast<Reading*>(user);
  std::string problem = Take(r, section, name, value);
  // Only the first refused setting is kept. The return is 1 even then, since inih takes 0 as an
  // error of its own: its result thus tells of malformed lines alone.
  if (!problem.empty() && !r.problem) {
    r.problem = problem;
    r.problemLine = r.line;
  }
  return 1;
}

// Bytes a text file does not hold: controls other than tab, CR and LF, and DEL.
bool IsText(std::string_view text) {
  // Unsigned, so that bytes from 0x80 up, as in UTF-8, pass instead of comparing as negative.
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7f) return false;
  return true;
}

std::string ShownValue(const SettingRow& row, Settings& s) {
  switch (row.kind) {
    case SettingKind::Number: return std::to_string(*row.number(s));
    case SettingKind::Switch: return *row.flag(s) ? "on" : "off";
    case SettingKind::Text: return *row.text(s);
  }
  return "";
}

}  // namespace

// Three kinds of fault are gathered, and the one on the earliest line is told. Settings accepted
// before or after it are already stored in s by then.
std::optional<std::string> ParseSettings(std::string_view text, Settings& s) {
  if (!IsText(text)) return "not a text file (it holds control bytes)";
  // An indented line is a setting like any other, never the one before it continued.
  ini_allow_multiline = false;
  Reading r;
  r.text = text;
  r.settings = &s;
  // 0 when every line parsed, the first malformed line's number, or negative when inih itself
  // failed.
  const int failed = ini_parse_stream(NextLine, &r, OnSetting, &r);
  int line = r.problem ? r.problemLine : 0;
  std::string problem = r.problem.value_or("");
  if (failed > 0 && (!line || failed < line)) {
    line = failed;
    problem = "not a setting (key = value), a [section] or a comment";
  }
  if (r.tooLongLine && (!line || r.tooLongLine <= line)) {
    line = r.tooLongLine;
    // Three bytes go to CR, LF and the terminator: a maximum of 200 is told as 197.
    problem = "longer than " + std::to_string(ini_max_line - 3) + " characters";
  }
  if (failed < 0) return "cannot be read";
  if (!line) return std::nullopt;
  return "line " + std::to_string(line) + ": " + problem;
}

std::string SettingsText(const Settings& s) {
  // A copy, because the rows' accessors take a Settings they may change.
  Settings shown = s;
  const Settings defaults;
  std::string out =
      "; MOONPURSE.INI: the door's settings, read from its data directory at start-up.\n"
      "; Every setting is listed with the value in force; a setting left out keeps its default.\n"
      "; An option on the command line wins over the setting it matches.\n";
  const char* section = "";
  for (const SettingRow& row : SettingRows()) {
    // A heading is written whenever the section changes, so rows of one section must stand
    // together in the table or it is printed twice.
    if (std::strcmp(section, row.section) != 0) {
      section = row.section;
      out += std::string("\n[") + section + "]\n";
    }
    Settings d = defaults;
    std::string def = ShownValue(row, d);
    out += std::string("; ") + row.comment;
    if (row.kind != SettingKind::Text) out += " (" + Range(row) + ")";
    out += def.empty() ? "; default empty\n" : "; default " + def + "\n";
    std::string value = ShownValue(row, shown);
    // An empty value is written as "key =" with no space after it.
    out += std::string(row.key) + " =" + (value.empty() ? "" : " " + value) + "\n";
  }
  return out;
}

}  // namespace mp
