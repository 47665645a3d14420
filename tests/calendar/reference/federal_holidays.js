// Writes the table of weekdays the federal courts are closed, 1984-2083, from an
// independent holiday library, for calendar_test.cpp to compare against. Run once by
// hand (the output is kept beside this script):
//   npm install date-holidays@3.39.2 && node federal_holidays.js > federal_holidays_1984_2083.txt
// The library's US calendar: "public" holidays with their Saturday/Sunday substitutes
// (it types one substitute, Veterans Day's, as "bank").
const Holidays = require('date-holidays');
const us = new Holidays('US');
const lines = [];
for (let year = 1983; year <= 2084; ++year) {
  for (const h of us.getHolidays(year)) {
    const isClosed = h.type === 'public' || (h.type === 'bank' && h.substitute);
    if (!isClosed) continue;
    const date = h.date.slice(0, 10);
    const y = Number(date.slice(0, 4));
    if (y < 1984 || y > 2083) continue;
    const weekday = new Date(date + 'T12:00:00Z').getUTCDay();
    if (weekday === 0 || weekday === 6) continue;  // weekends are closed anyway
    lines.push(date + ' ' + h.name.replace(/\u2019/g, "'"));
  }
}
lines.sort();
console.log([...new Set(lines)].join('\n'));
