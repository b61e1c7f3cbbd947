// SVG path data: every command in absolute and relative form, implicit repeats, smooth curve
// reflection, and arc flags written without separators ("a1 1 0 01.5.5").
#include <cctype>
#include <charconv>

#include "render/svg.hpp"

namespace gui {

namespace {

// Cursor over the path string; i is the index of the next unread character and only moves forward.
// Separators are whitespace and commas, and they are skipped before every token.
struct Reader {
  std::string_view s;
  std::size_t i = 0;

  void skip_separators() {
    while (i < s.size() && (std::isspace(static_cast<unsigned char>(s[i])) || s[i] == ',')) ++i;
  }
  // Only peeks: it skips separators but leaves the number itself unread, so the caller can decide
  // whether an implicit repeat follows.
  bool at_number() {
    skip_separators();
    if (i >= s.size()) return false;
    const char c = s[i];
    return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
  }
  // Scans sign, integer digits and fraction by hand so a number ends where SVG path grammar ends
  // it. In ".5.5" the second dot starts a new number, and in "2e" the 'e' is left unread because
  // no exponent digit follows. On failure, such as a lone "-", i stays where it was.
  bool number(float& out) {
    skip_separators();
    std::size_t j = i;
    if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
    bool digits = false;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j, digits = true;
    if (j < s.size() && s[j] == '.') {
      ++j;
      while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j, digits = true;
    }
    if (!digits) return false;
    if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
      std::size_t k = j + 1;
      if (k < s.size() && (s[k] == '-' || s[k] == '+')) ++k;
      if (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
        while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
        j = k;
      }
    }
    // A leading '+' is stepped over because std::from_chars does not accept it.
    const std::size_t from = s[i] == '+' ? i + 1 : i;
    const auto res = std::from_chars(s.data() + from, s.data() + j, out);
    if (res.ec != std::errc{}) return false;
    i = j;
    return true;
  }
  // A flag is exactly one character, so "01.5" yields flags 0 and 1 and leaves ".5" for the next
  // number.
  bool flag(bool& out) {
    skip_separators();
    if (i < s.size() && (s[i] == '0' || s[i] == '1')) {
      out = s[i++] == '1';
      return true;
    }
    return false;
  }
};

}  // namespace

// Appends commands to path, continuing from its current point. It returns true once the string is
// used up (also for an empty string) and false at the first malformed token, keeping whatever was
// already appended.
bool parse_path_data(std::string_view d, Path& path) {
  Reader r{d};
  // The active command, kept across iterations so bare numbers repeat it.
  char cmd = 0;
  Point cur = path.current(), start = cur;
  // Reset to cur after every command except C, S, Q and T, so only a directly preceding curve
  // supplies a control point to reflect.
  Point last_ctrl = cur;  // for S/T reflection
  char last_cmd = 0;
  for (;;) {
    r.skip_separators();
    if (r.i >= d.size()) return true;
    const char c = d[r.i];
    if (std::isalpha(static_cast<unsigned char>(c))) {
      cmd = c;
      ++r.i;
    } else if (cmd == 0 || !r.at_number()) {
      return false;
    } else if (cmd == 'M') {
      cmd = 'L';  // numbers after a move are lines
    } else if (cmd == 'm') {
      cmd = 'l';
    } else if (cmd == 'Z' || cmd == 'z') {
      return false;
    }
    const bool rel = std::islower(static_cast<unsigned char>(cmd));
    // Relative coordinates are offsets from the current point; H and V ignore base and choose
    // their own axis.
    const Point base = rel ? cur : Point{0, 0};
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
    float v[7];
    const auto read = [&](int n) {
      for (int k = 0; k < n; ++k)
        if (!r.number(v[k])) return false;
      return true;
    };
    switch (up) {
      case 'M':
        if (!read(2)) return false;
        cur = start = {base.x + v[0], base.y + v[1]};
        path.move_to(cur);
        last_ctrl = cur;
        break;
      case 'L':
        if (!read(2)) return false;
        cur = {base.x + v[0], base.y + v[1]};
        path.line_to(cur);
        break;
      case 'H':
        if (!read(1)) return false;
        cur = {(rel ? cur.x : 0) + v[0], cur.y};
        path.line_to(cur);
        break;
      case 'V':
        if (!read(1)) return false;
        cur = {cur.x, (rel ? cur.y : 0) + v[0]};
        path.line_to(cur);
        break;
      case 'C': {
        if (!read(6)) return false;
        const Point c1{base.x + v[0], base.y + v[1]}, c2{base.x + v[2], base.y + v[3]}, p{base.x + v[4], base.y + v[5]};
        path.cubic_to(c1, c2, p);
        last_ctrl = c2;
        cur = p;
        break;
      }
      case 'S': {
        if (!read(4)) return false;
        const char lu = static_cast<char>(std::toupper(static_cast<unsigned char>(last_cmd)));
        // Reflects the previous second control point through cur: with cur (10,10) and last_ctrl
        // (8,6), c1 is (12,14). After any other command the first control point is cur.
        const Point c1 = (lu == 'C' || lu == 'S') ? Point{2 * cur.x - last_ctrl.x, 2 * cur.y - last_ctrl.y} : cur;
        const Point c2{base.x + v[0], base.y + v[1]}, p{base.x + v[2], base.y + v[3]};
        path.cubic_to(c1, c2, p);
        last_ctrl = c2;
        cur = p;
        break;
      }
      case 'Q': {
        if (!read(4)) return false;
        const Point c1{base.x + v[0], base.y + v[1]}, p{base.x + v[2], base.y + v[3]};
        path.quad_to(c1, p);
        last_ctrl = c1;
        cur = p;
        break;
      }
      case 'T': {
        if (!read(2)) return false;
        const char lu = static_cast<char>(std::toupper(static_cast<unsigned char>(last_cmd)));
        const Point c1 = (lu == 'Q' || lu == 'T') ? Point{2 * cur.x - last_ctrl.x, 2 * cur.y - last_ctrl.y} : cur;
        const Point p{base.x + v[0], base.y + v[1]};
        path.quad_to(c1, p);
        last_ctrl = c1;
        cur = p;
        break;
      }
      case 'A': {
        bool large = false, sweep = false;
        if (!r.number(v[0]) || !r.number(v[1]) || !r.number(v[2]) || !r.flag(large) || !r.flag(sweep) ||
            !r.number(v[3]) || !r.number(v[4]))
          return false;
        const Point p{base.x + v[3], base.y + v[4]};
        // An arc needs a start point, so an arc on an empty path first moves to cur.
        if (path.empty()) path.move_to(cur);
        path.arc_to(v[0], v[1], v[2], large, sweep, p);
        cur = p;
        break;
      }
      case 'Z':
        path.close();
        // Closing returns the current point to the last M target, and later relative commands
        // continue from there.
        cur = start;
        break;
      default:
        return false;
    }
    // After a repeated M this records L or l, the command actually drawn.
    last_cmd = cmd;
    if (up != 'C' && up != 'S' && up != 'Q' && up != 'T') last_ctrl = cur;
  }
}

}  // namespace gui
