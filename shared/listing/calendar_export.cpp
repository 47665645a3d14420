#include "shared/listing/calendar_export.h"

#include <libical/ical.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include "shared/calendar/date_text.h"
#include "shared/docket/docket_files.h"
#include "shared/platform/clock.h"
#include "shared/platform/command_line.h"
#include "shared/platform/cp437.h"
#include "shared/records/access.h"

namespace {

struct Civil {
  int year = 0, month = 0, day = 0;
};

// A stored date as a calendar date; false for anything else.
bool CivilDate(std::string_view date, Civil& c) {
  int16_t yy, mm, dd;
  if (!IsCalendarDate(date) || !SplitDate(date, yy, mm, dd)) return false;
  c = {1900 + WindowYear(yy), mm, dd};
  return true;
}

// Minutes after midnight of a stored time ("A 9:05", "P12:30"); -1 for none or one that
// cannot be a time.
int MinutesOf(std::string_view t) {
  if (t.size() != 6 || (t[0] != 'A' && t[0] != 'P') || t[3] != ':') return -1;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!(t[1] == ' ' || digit(t[1])) || !digit(t[2]) || !digit(t[4]) || !digit(t[5])) return -1;
  int hour = (t[1] == ' ' ? 0 : t[1] - '0') * 10 + (t[2] - '0');
  int minute = (t[4] - '0') * 10 + (t[5] - '0');
  if (hour > 12 || minute > 59) return -1;
  // 12 AM is midnight and 12 PM noon; a typed 00 counts as 12.
  hour %= 12;
  if (t[0] == 'P') hour += 12;
  return hour * 60 + minute;
}

std::string Text(std::string_view stored) {
  return Cp437ToUtf8(stored);
}

std::array<std::string, 3> AttorneysOf(const DocketEntry& e) {
  return {e.Attorneys[0].str(), e.Attorneys[1].str(), e.Attorneys[2].str()};
}

bool HasAttorney(const std::array<std::string, 3>& attorneys, const std::string& initials) {
  return initials.empty() ||
         std::find(attorneys.begin(), attorneys.end(), initials) != attorneys.end();
}

// A live entry's first four bytes are 0; a free record's hold its chain link, never 0.
// (The lister does not read the whole free chain.)
bool LiveRecord(int32_t r) {
  if (r < 1 || r >= FileRecordCount(DocketFile)) return false;
  DocketEntry e;
  GetEntry(r, e);
  return e.RecordLink == 0;
}

icaltimetype DateValue(const Civil& c) {
  icaltimetype t = icaltime_null_date();
  t.year = c.year;
  t.month = c.month;
  t.day = c.day;
  return t;
}

icaltimetype UtcFromLocal(const Civil& c, int minutes, int seconds = 0) {
  std::tm tm{};
  tm.tm_year = c.year - 1900;
  tm.tm_mon = c.month - 1;
  tm.tm_mday = c.day;
  tm.tm_hour = minutes / 60;
  tm.tm_min = minutes % 60;
  tm.tm_sec = seconds;
  tm.tm_isdst = -1;
  return icaltime_from_timet_with_zone(std::mktime(&tm), 0, icaltimezone_get_utc_timezone());
}

std::string Hex(const std::array<uint8_t, 16>& id) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : id) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// What an event is made from.
struct EventSource {
  int32_t record = 0;
  const LedgerRow* row = nullptr;
  DocketEntry entry;  // live events only
  Civil date;
  int minutes = -1;  // -1: all day
  int32_t day = 0;   // day number, for the order of the file
};

class CalendarWriter {
 public:
  CalendarWriter(const CalendarRequest& req, const CalendarLedger& ledger)
      : req_(req), idText_(Hex(ledger.docketId)) {
    zoneName_ = SystemZoneName();
    if (!zoneName_.empty() && zoneName_ != "UTC" && zoneName_ != "Etc/UTC")
      zone_ = icaltimezone_get_builtin_timezone(zoneName_.c_str());
    const ClockReading now = TheClock().Now();
    stamp_ = UtcFromLocal({now.year, now.month, now.day}, now.hour * 60 + now.minute, now.second);
  }

  std::string Write(const std::vector<EventSource>& live,
                    const std::vector<EventSource>& cancelled) {
    icalcomponent* cal = icalcomponent_new_vcalendar();
    icalcomponent_add_property(cal, icalproperty_new_version("2.0"));
    std::string prodid = "-//Wexlarbourne//Docket " + std::string(ProgramVersion()) + "//EN";
    icalcomponent_add_property(cal, icalproperty_new_prodid(prodid.c_str()));
    icalcomponent_add_property(cal, icalproperty_new_calscale("GREGORIAN"));
    icalcomponent_add_property(cal, icalproperty_new_method(ICAL_METHOD_PUBLISH));
    std::string name = req_.attorney.empty() ? "Docket" : "Docket " + Text(req_.attorney);
    icalproperty* calName = icalproperty_new_x(name.c_str());
    icalproperty_set_x_name(calName, "X-WR-CALNAME");
    icalcomponent_add_property(cal, calName);

    bool timed =
        std::any_of(live.begin(), live.end(), [](const EventSource& s) { return s.minutes >= 0; });
    if (timed && zone_) {
      icalcomponent* vtz = icalcomponent_new_clone(icaltimezone_get_component(zone_));
      // The zone's own name, which every calendar knows, rather than the library's prefixed one.
      if (icalproperty* tzid = icalcomponent_get_first_property(vtz, ICAL_TZID_PROPERTY))
        icalproperty_set_tzid(tzid, zoneName_.c_str());
      icalcomponent_add_component(cal, vtz);
    }
    for (const EventSource& s : live) icalcomponent_add_component(cal, LiveEvent(s));
    for (const EventSource& s : cancelled) icalcomponent_add_component(cal, CancelledEvent(s));

    char* text = icalcomponent_as_ical_string_r(cal);
    std::string out = text ? text : "";
    icalmemory_free_buffer(text);
    icalcomponent_free(cal);
    return out;
  }

 private:
  std::string Uid(const LedgerRow& row) const {
    return std::to_string(row.record) + "-" + std::to_string(row.generation) + "-" + idText_ +
           "@wexlarbourne";
  }

  icalcomponent* Event(const EventSource& s) {
    icalcomponent* ev = icalcomponent_new_vevent();
    icalcomponent_add_property(ev, icalproperty_new_uid(Uid(*s.row).c_str()));
    icalcomponent_add_property(ev, icalproperty_new_dtstamp(stamp_));
    icalcomponent_add_property(
        ev,
        icalproperty_new_sequence(static_cast<int>(std::min<uint32_t>(s.row->sequence, INT_MAX))));
    if (s.minutes < 0) {
      icaltimetype start = DateValue(s.date);
      icaltimetype end = start;
      icaltime_adjust(&end, 1, 0, 0, 0);  // the day after: DTEND is not part of the event
      icalcomponent_add_property(ev, icalproperty_new_dtstart(start));
      icalcomponent_add_property(ev, icalproperty_new_dtend(end));
      icalcomponent_add_property(ev, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    } else if (zone_) {
      icaltimetype start = icaltime_null_time();  // floating: the TZID parameter names the zone
      start.year = s.date.year;
      start.month = s.date.month;
      start.day = s.date.day;
      start.hour = s.minutes / 60;
      start.minute = s.minutes % 60;
      icaltimetype end = start;
      icaltime_adjust(&end, 0, 1, 0, 0);
      icalproperty* dtstart = icalproperty_new_dtstart(start);
      icalproperty_add_parameter(dtstart, icalparameter_new_tzid(zoneName_.c_str()));
      icalproperty* dtend = icalproperty_new_dtend(end);
      icalproperty_add_parameter(dtend, icalparameter_new_tzid(zoneName_.c_str()));
      icalcomponent_add_property(ev, dtstart);
      icalcomponent_add_property(ev, dtend);
    } else {
      icaltimetype start = UtcFromLocal(s.date, s.minutes);
      icaltimetype end = start;
      icaltime_adjust(&end, 0, 1, 0, 0);
      icalcomponent_add_property(ev, icalproperty_new_dtstart(start));
      icalcomponent_add_property(ev, icalproperty_new_dtend(end));
    }
    return ev;
  }

  icalcomponent* LiveEvent(const EventSource& s) {
    const DocketEntry& e = s.entry;
    icalcomponent* ev = Event(s);
    std::string client = Text(e.Client.view());
    std::string summary = e.Action[0].empty() ? client : Text(e.Action[0].view()) + " - " + client;
    icalcomponent_add_property(ev, icalproperty_new_summary(summary.c_str()));

    std::string attorneys;
    for (const auto& a : e.Attorneys)
      if (!a.empty()) attorneys += (attorneys.empty() ? "" : ", ") + Text(a.view());
    std::string description = "Client: " + client + "\nMatter: " + Text(e.Matter.view()) +
                              "\nRef. No.: " + Text(e.RefNo.view()) + "\nAttorneys: " + attorneys +
                              "\n";
    for (const auto& a : e.Action)
      if (!a.empty()) description += "\n" + Text(a.view());
    icalcomponent_add_property(ev, icalproperty_new_description(description.c_str()));
    for (const auto& a : e.Attorneys) {
      // One category per attorney; a separator in stored initials would split them.
      std::string initials;
      for (char c : Text(a.view()))
        if (c != ',' && c != ';' && c != '\\') initials += c;
      if (!initials.empty())
        icalcomponent_add_property(ev, icalproperty_new_categories(initials.c_str()));
    }
    icalcomponent_add_property(ev, icalproperty_new_status(ICAL_STATUS_CONFIRMED));

    for (int days : req_.remindDays) {
      icalcomponent* alarm = icalcomponent_new_valarm();
      icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
      icalcomponent_add_property(alarm, icalproperty_new_description(summary.c_str()));
      struct icaltriggertype trigger;
      trigger.time = icaltime_null_time();
      trigger.duration = icaldurationtype_null_duration();
      trigger.duration.is_neg = days > 0;
      trigger.duration.days = static_cast<unsigned>(days);
      icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
      icalcomponent_add_component(ev, alarm);
    }
    return ev;
  }

  icalcomponent* CancelledEvent(const EventSource& s) {
    icalcomponent* ev = Event(s);
    icalcomponent_add_property(ev, icalproperty_new_summary("Removed from the docket"));
    icalcomponent_add_property(ev, icalproperty_new_status(ICAL_STATUS_CANCELLED));
    return ev;
  }

  const CalendarRequest& req_;
  std::string idText_;
  std::string zoneName_;
  icaltimezone* zone_ = nullptr;
  icaltimetype stamp_;
};

// The records the index leads to within the range (by the keys' dates; each entry's own
// date is checked again once it is read).
std::set<int32_t> RecordsInRange(const CalendarRequest& req, int32_t first, int32_t last) {
  std::set<int32_t> out;
  IndexFile& ix = req.attorney.empty() ? DueDateIndex : AttorneyIndex;
  std::string prefix;
  size_t dateAt = 1;
  if (!req.attorney.empty()) {
    prefix = req.attorney;
    prefix.resize(3, ' ');
    dateAt = 4;
  }
  // The whole run of keys is read, not just from today's key on: the century digit sorts
  // 2080-2083 before 1984, so a text range would miss them.
  int32_t r = 0;
  IndexKey key(prefix.empty() ? std::string_view("  ") : std::string_view(prefix));
  SearchKey(ix, r, key);
  while (AccessOk) {
    std::string_view k = key.view();
    if (!prefix.empty() && k.substr(0, 3) != prefix) break;
    if (k.size() >= dateAt + 6) {
      int32_t day = DateToDayNumber(k.substr(dateAt, 6));
      if (day >= first && day <= last) out.insert(r);
    }
    NextKey(ix, r, key);
  }
  return out;
}

}  // namespace

std::string SystemZoneName() {
  std::string name;
  if (const char* tz = std::getenv("TZ"); tz && *tz) {
    name = tz[0] == ':' ? tz + 1 : tz;
    // A path to a zone file names the zone after "zoneinfo/".
    if (size_t at = name.find("zoneinfo/"); at != std::string::npos) name = name.substr(at + 9);
    // A rule such as "CET-1CEST" is no zone name.
    if (name.find_first_of(",+0123456789") != std::string::npos &&
        name.find('/') == std::string::npos)
      return {};
    return name;
  }
  char link[512];
  ssize_t n = readlink("/etc/localtime", link, sizeof link - 1);
  if (n > 0) {
    link[n] = 0;
    name = link;
    if (size_t at = name.find("zoneinfo/"); at != std::string::npos) return name.substr(at + 9);
  }
  std::ifstream in("/etc/timezone");
  std::getline(in, name);
  return name;
}

CalendarResult BuildCalendar(const CalendarRequest& req, CalendarLedger& ledger) {
  CalendarResult result;
  const ClockReading now = TheClock().Now();
  const int32_t first = DateToDayNumber(MakeDate(now.year, now.month, now.day).view());
  const int32_t last = std::min<int32_t>(first + std::max(req.days, 0), kWindowDays);

  // Rows by record: the live one, and the highest generation handed out.
  std::map<int32_t, size_t> liveRow;
  std::map<int32_t, uint32_t> topGeneration;
  auto index = [&] {
    liveRow.clear();
    topGeneration.clear();
    for (size_t i = 0; i < ledger.rows.size(); ++i) {
      const LedgerRow& row = ledger.rows[i];
      if (row.state == LedgerState::Live) liveRow[row.record] = i;
      auto [it, fresh] = topGeneration.emplace(row.record, row.generation);
      if (!fresh) it->second = std::max(it->second, row.generation);
    }
  };
  index();
  auto takeEntry = [](LedgerRow& row, const DocketEntry& e) {
    row.content = EntryContentSum(e);
    row.identity = EntryIdentitySum(e);
    row.date = e.DueDate;
    row.attorneys = AttorneysOf(e);
    row.state = LedgerState::Live;
  };

  std::vector<std::pair<int32_t, DocketEntry>> chosen;
  for (int32_t r : RecordsInRange(req, first, last)) {
    DocketEntry e;
    if (!LiveRecord(r)) {
      ++result.skipped;
      continue;
    }
    GetEntry(r, e);
    const int32_t day = DateToDayNumber(e.DueDate.view());
    if (day < first || day > last || !HasAttorney(AttorneysOf(e), req.attorney)) {
      if (day == 0) ++result.skipped;
      continue;
    }
    chosen.emplace_back(r, e);
  }

  std::set<int32_t> handled;
  std::vector<std::pair<int32_t, DocketEntry>> emitted;  // record, entry; rows found below
  for (auto& [r, e] : chosen) {
    handled.insert(r);
    const uint32_t identity = EntryIdentitySum(e);
    auto live = liveRow.find(r);
    if (live != liveRow.end() && ledger.rows[live->second].identity == identity) {
      LedgerRow& row = ledger.rows[live->second];
      if (row.content != EntryContentSum(e)) {
        ++row.sequence;
        takeEntry(row, e);
      }
    } else {
      // Another client or matter in this record: the old event is cancelled and the entry
      // gets an event of its own.
      if (live != liveRow.end()) {
        LedgerRow& old = ledger.rows[live->second];
        old.state = LedgerState::Cancelled;
        ++old.sequence;
      }
      // An entry that comes back as it was (put back after a removal) revives its event.
      LedgerRow* back = nullptr;
      for (LedgerRow& row : ledger.rows)
        if (row.record == r && row.generation == topGeneration[r] &&
            row.state == LedgerState::Cancelled && row.identity == identity &&
            (live == liveRow.end() || &row != &ledger.rows[live->second]))
          back = &row;
      if (back) {
        ++back->sequence;
        takeEntry(*back, e);
      } else {
        LedgerRow row;
        row.record = r;
        row.generation = topGeneration.count(r) ? topGeneration[r] + 1 : 0;
        takeEntry(row, e);
        ledger.rows.push_back(row);
      }
      index();
    }
    emitted.emplace_back(r, e);
  }

  // Events handed out before whose entries this export did not choose: removed, taken by
  // another entry, or changed so that they left the range.
  for (auto [r, i] : std::map<int32_t, size_t>(liveRow)) {
    if (handled.count(r)) continue;
    LedgerRow& row = ledger.rows[i];
    DocketEntry e;
    bool there = LiveRecord(r);
    if (there) GetEntry(r, e);
    if (!there || EntryIdentitySum(e) != row.identity) {
      // Cancelled by the export that covers its attorneys; another attorney's file leaves it.
      if (HasAttorney(row.attorneys, req.attorney)) {
        row.state = LedgerState::Cancelled;
        ++row.sequence;
      }
    } else if (EntryContentSum(e) != row.content && HasAttorney(AttorneysOf(e), req.attorney) &&
               DateToDayNumber(e.DueDate.view()) != 0) {
      // Moved out of the range (or into the past): sent once more so that the calendar
      // moves it too.
      ++row.sequence;
      takeEntry(row, e);
      emitted.emplace_back(r, e);
    }
  }
  index();

  std::vector<EventSource> live, cancelled;
  for (auto& [r, e] : emitted) {
    EventSource s;
    s.record = r;
    s.row = &ledger.rows[liveRow.at(r)];
    s.entry = e;
    CivilDate(e.DueDate.view(), s.date);
    s.minutes = MinutesOf(e.DueTime.view());
    s.day = DateToDayNumber(e.DueDate.view());
    live.push_back(std::move(s));
  }
  for (const LedgerRow& row : ledger.rows) {
    const int32_t day = DateToDayNumber(row.date.view());
    if (row.state != LedgerState::Cancelled || day < first ||
        !HasAttorney(row.attorneys, req.attorney))
      continue;
    EventSource s;
    s.record = row.record;
    s.row = &row;
    CivilDate(row.date.view(), s.date);
    s.day = day;
    cancelled.push_back(std::move(s));
  }
  auto order = [](const EventSource& a, const EventSource& b) {
    return std::tie(a.day, a.minutes, a.record, a.row->generation) <
           std::tie(b.day, b.minutes, b.record, b.row->generation);
  };
  std::sort(live.begin(), live.end(), order);
  std::sort(cancelled.begin(), cancelled.end(), order);

  result.text = CalendarWriter(req, ledger).Write(live, cancelled);
  result.events = static_cast<int>(live.size());
  result.cancelled = static_cast<int>(cancelled.size());

  // A cancelled event in the past is no longer sent; its row is dropped once a later
  // generation of the record keeps the count of generations handed out.
  std::erase_if(ledger.rows, [&](const LedgerRow& row) {
    return row.state == LedgerState::Cancelled && DateToDayNumber(row.date.view()) < first &&
           row.generation < topGeneration[row.record];
  });
  return result;
}
