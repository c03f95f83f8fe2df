#!/usr/bin/env python3
"""Writes tests/app/historical_births.txt: the clock offsets of historical births at their places.

Before a zone's first change of the clocks the tz database gives the local mean time of the
zone's reference city; a birth in another town of the zone then went by that town's own mean
time, its longitude / 15 to the minute. From the first change on the zone's offsets hold, taken
here from Python's zoneinfo (an implementation of the tz database independent of the
program's). Each line:

    zone longitude-east date time kind earlier-offset earlier-mean later-offset later-mean  # note

with the date in the program's calendar (Julian before 1582-10-15), the offsets in seconds east
of Greenwich and mean 1 where the offset is the place's own mean time. kind is unique,
ambiguous (the local time came twice: earlier is the first) or skipped (the clocks jumped over
it: earlier is the offset before the jump).

Run from anywhere: python3 tools/make_birth_fixture.py
"""
import datetime
import math
import os
import sys
from zoneinfo import ZoneInfo

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from make_tz_fixture import julian_to_gregorian  # noqa: E402

OUT = os.path.join(os.path.dirname(HERE), "tests", "app", "historical_births.txt")
UTC = datetime.timezone.utc

# zone, longitude (degrees east, as the gazetteer gives it), local date and time, note
CASES = [
    ("Europe/Berlin", 9.99155, "1879-03-14", "11:30", "Ulm before standard time"),
    ("Europe/Berlin", 13.41053, "1879-03-14", "11:30", "Berlin itself: its longitude, to the minute"),
    ("Europe/Berlin", 9.99155, "1893-03-31", "23:40", "Ulm, the last minutes of its own mean time"),
    ("Europe/Berlin", 9.99155, "1893-03-31", "23:50", "Ulm, the minutes skipped on joining CET"),
    ("Europe/Berlin", 9.99155, "1893-04-01", "00:10", "Ulm, first minutes of CET"),
    ("Europe/Berlin", 9.99155, "1916-05-01", "12:00", "Ulm, German summer time of 1916"),
    ("Europe/Berlin", 6.95, "1945-05-30", "12:00", "Cologne, double summer time of 1945"),
    ("America/New_York", -84.51439, "1875-06-01", "12:00", "Cincinnati before standard time"),
    ("America/New_York", -74.00597, "1850-01-01", "12:00", "New York before standard time"),
    ("America/New_York", -71.05977, "1883-11-18", "11:50", "Boston before the railway time"),
    ("America/New_York", -71.05977, "1883-11-18", "12:10", "Boston, the minutes that came twice"),
    ("America/New_York", -71.05977, "1883-11-18", "12:30", "Boston, eastern standard time"),
    ("America/New_York", -84.51439, "1976-07-04", "15:30", "Cincinnati, summer time"),
    ("America/New_York", -74.00597, "2021-11-07", "01:30", "the repeated hour of autumn"),
    ("America/New_York", -74.00597, "2021-03-14", "02:30", "the skipped hour of spring"),
    ("America/Chicago", -89.64371, "1880-02-10", "06:15", "Springfield, Illinois"),
    ("America/Los_Angeles", -117.16472, "1880-08-01", "09:00", "San Diego"),
    ("Europe/Rome", 7.68682, "1860-06-01", "12:00", "Turin before standard time"),
    ("Europe/Rome", 7.68682, "1900-06-01", "12:00", "Turin, central European time"),
    ("Europe/Paris", 4.84671, "1885-01-15", "08:00", "Lyon before Paris mean time"),
    ("Europe/Paris", 4.84671, "1895-01-15", "08:00", "Lyon, Paris mean time (a later period)"),
    ("Europe/London", -2.59665, "1840-05-01", "12:00", "Bristol before railway time"),
    ("Europe/London", -2.59665, "1850-05-01", "12:00", "Bristol, Greenwich mean time"),
    ("Europe/Moscow", 30.31413, "1870-01-01", "12:00", "St Petersburg before Moscow mean time"),
    ("Asia/Kolkata", 72.88261, "1850-01-01", "12:00", "Bombay before Howrah mean time"),
    ("Asia/Kolkata", 72.88261, "1900-01-01", "12:00", "Bombay, Madras mean time (a later period)"),
    ("Asia/Kolkata", 72.88261, "1500-02-29", "12:00", "Bombay, a Julian leap day"),
    ("Asia/Tokyo", 135.50218, "1880-01-01", "12:00", "Osaka before Japan standard time"),
    ("Australia/Sydney", 151.7789, "1890-01-01", "12:00", "Newcastle before standard time"),
    ("Australia/Sydney", 151.20732, "2021-01-15", "12:00", "Sydney, summer time"),
    ("America/Sao_Paulo", -43.18223, "1900-01-01", "12:00", "Rio de Janeiro before 1914"),
    ("America/Argentina/Buenos_Aires", -64.18105, "1880-01-01", "12:00", "Cordoba"),
    ("Africa/Johannesburg", 18.42322, "1890-01-01", "12:00", "Cape Town before 1892"),
    ("Pacific/Auckland", 174.76349, "1860-01-01", "12:00", "Auckland before 1868"),
    ("UTC", 10.0, "1850-01-01", "12:00", "a zone without local mean time keeps its offset"),
    ("America/Sitka", -135.33016, "1850-06-01", "12:00", "Sitka, Russian America's date"),
    ("America/Anchorage", -152.40722, "1860-06-01", "12:00", "Kodiak, Russian America's date"),
    ("America/Anchorage", -152.40722, "1880-06-01", "12:00", "Kodiak after 1867"),
]


def first_period(tz):
    """The offset of the zone's first period when that is local mean time, else None."""
    early = datetime.datetime(1, 1, 2, tzinfo=UTC).astimezone(tz)
    return early.utcoffset() if early.tzname() == "LMT" else None


def in_first_period(tz, lmt, instant):
    """Whether the universal time `instant` falls in the zone's local-mean-time period."""
    if lmt is None:
        return False
    # The period ends at the first instant whose offset or name differs: search for it.
    low = datetime.datetime(1, 1, 2, tzinfo=UTC)
    high = datetime.datetime(2100, 1, 1, tzinfo=UTC)

    def lmt_at(t):
        local = t.astimezone(tz)
        return local.tzname() == "LMT" and local.utcoffset() == lmt

    if not lmt_at(low):
        return False
    while high - low > datetime.timedelta(seconds=1):
        mid = low + (high - low) / 2
        if lmt_at(mid):
            low = mid
        else:
            high = mid
    return instant < high


def readings(zone, lon, date_text, time_text):
    year, month, day = map(int, date_text.split("-"))
    hour, minute = map(int, time_text.split(":"))
    if (year, month, day) < (1582, 10, 15):
        date = julian_to_gregorian(year, month, day)
    else:
        date = datetime.date(year, month, day)
    tz = ZoneInfo(zone)
    lmt = first_period(tz)
    local = datetime.datetime(date.year, date.month, date.day, hour, minute)
    # Seconds east: longitude / 15, to the minute (a half minute away from zero).
    mean = int(math.copysign(math.floor(abs(lon) * 4 + 0.5), lon)) * 60
    # On the zone's side of the date line: the day of the zone's own mean time.
    if lmt is not None:
        mean += 86400 * round((lmt.total_seconds() - mean) / 86400)
    found = []  # (offset seconds, place mean time)
    if lmt is not None and in_first_period(tz, lmt, (local - datetime.timedelta(seconds=mean))
                                           .replace(tzinfo=UTC)):
        found.append((mean, 1))
    for fold in (0, 1):
        aware = local.replace(tzinfo=tz, fold=fold)
        offset = int(aware.utcoffset().total_seconds())
        instant = (local - datetime.timedelta(seconds=offset)).replace(tzinfo=UTC)
        back = instant.astimezone(tz).replace(tzinfo=None)
        if back == local and not in_first_period(tz, lmt, instant) and (offset, 0) not in found:
            found.append((offset, 0))
    found.sort(key=lambda r: -r[0])
    if len(found) == 1:
        return "unique", found[0], found[0]
    if len(found) > 1:
        return "ambiguous", found[0], found[-1]
    # A jump of the clocks: the offsets a minute before and after the missing time.
    before = local - datetime.timedelta(hours=3)
    after = local + datetime.timedelta(hours=3)
    o1 = readings_at(tz, lmt, mean, before)
    o2 = readings_at(tz, lmt, mean, after)
    return "skipped", o1, o2


def readings_at(tz, lmt, mean, local):
    """The single reading of a local time away from any change."""
    if lmt is not None and in_first_period(
            tz, lmt, (local - datetime.timedelta(seconds=mean)).replace(tzinfo=UTC)):
        return (mean, 1)
    return (int(local.replace(tzinfo=tz).utcoffset().total_seconds()), 0)


def main():
    lines = []
    for zone, lon, date, time, note in CASES:
        kind, (o1, m1), (o2, m2) = readings(zone, lon, date, time)
        lines.append(f"{zone} {lon} {date} {time} {kind} {o1} {m1} {o2} {m2}  # {note}")
    with open(OUT, "w") as f:
        f.write("# Made by tools/make_birth_fixture.py with Python's zoneinfo and longitude / 15.\n")
        f.write("\n".join(lines) + "\n")
    print(f"{OUT}: {len(lines)} cases")


if __name__ == "__main__":
    main()
