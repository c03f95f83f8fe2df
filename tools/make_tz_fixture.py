#!/usr/bin/env python3
"""Writes tests/app/tz_cases.txt: offsets of historical local times by Python's zoneinfo.

Python's zoneinfo is an implementation of the tz database independent of the one the program
uses; both read the system's zoneinfo files, so they must agree on every case. Each line:

    zone date time kind earlier-offset earlier-dst later-offset later-dst  # what it shows

with the date in the program's calendar (Julian before 1582-10-15), the offsets in seconds
east of Greenwich and dst 1 for summer time. kind is unique, ambiguous (the repeated hour:
earlier is the first pass) or skipped (the missing hour: earlier is the offset before the
change). A Julian date is converted to the proleptic Gregorian date that Python counts in.

Run from anywhere: python3 tools/make_tz_fixture.py
"""
import datetime
import os
from zoneinfo import ZoneInfo

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "tests", "app", "tz_cases.txt")

CASES = [
    ("America/New_York", "1976-04-07", "15:30", "the New York example: standard time"),
    ("America/New_York", "1976-04-25", "01:59", "last minute before summer time began in 1976"),
    ("America/New_York", "1976-04-25", "02:30", "skipped hour, 1976"),
    ("America/New_York", "1976-07-04", "15:30", "summer time"),
    ("America/New_York", "2021-03-14", "02:30", "skipped hour, northern spring"),
    ("America/New_York", "2021-11-07", "01:30", "repeated hour, northern autumn"),
    ("America/New_York", "2021-11-07", "02:00", "first minute after the repeated hour"),
    ("America/New_York", "1943-06-01", "12:00", "war time"),
    ("America/New_York", "1850-01-01", "12:00", "local mean time before standard time"),
    ("Australia/Sydney", "2021-10-03", "02:30", "skipped hour, southern spring"),
    ("Australia/Sydney", "2021-04-04", "02:30", "repeated hour, southern autumn"),
    ("Australia/Sydney", "2021-01-15", "12:00", "southern summer"),
    ("Australia/Sydney", "2021-07-15", "12:00", "southern winter"),
    ("America/Sao_Paulo", "1990-01-15", "12:00", "southern summer time, since given up"),
    ("America/Sao_Paulo", "2020-01-15", "12:00", "no summer time any more"),
    ("Europe/London", "1941-06-01", "12:00", "double summer time"),
    ("Europe/London", "1941-01-15", "12:00", "war-time winter (summer time all year)"),
    ("Europe/London", "1970-01-15", "12:00", "British Standard Time"),
    ("Europe/London", "1847-11-01", "12:00", "local mean time of Greenwich"),
    ("Europe/Paris", "1940-06-20", "12:00", "occupation time"),
    ("Europe/Amsterdam", "1930-01-15", "12:00", "Amsterdam mean time"),
    ("Europe/Amsterdam", "1937-07-15", "12:00", "Netherlands summer time at +1:20"),
    ("Asia/Kolkata", "1976-04-07", "12:00", "half-hour zone"),
    ("Asia/Kathmandu", "1985-06-01", "12:00", "Nepal before its quarter-hour zone"),
    ("Asia/Kathmandu", "1990-01-01", "12:00", "quarter-hour zone"),
    ("Pacific/Chatham", "2000-06-15", "12:00", "zone of 12:45"),
    ("Pacific/Apia", "2011-12-29", "12:00", "Samoa, last day east of the date line"),
    ("Pacific/Apia", "2011-12-30", "12:00", "Samoa, the day skipped crossing the date line"),
    ("Pacific/Apia", "2011-12-31", "12:00", "Samoa, first day west of the date line"),
    ("Pacific/Kiritimati", "1994-12-30", "12:00", "Line Islands, last day east of the date line"),
    ("Pacific/Kiritimati", "1994-12-31", "12:00", "Line Islands, the day skipped"),
    ("Asia/Kolkata", "1500-02-29", "12:00", "a Julian leap day, local mean time"),
    ("Europe/Moscow", "1919-07-01", "12:00", "Moscow summer time of 1919"),
]


def julian_to_gregorian(year, month, day):
    """The proleptic Gregorian date of a Julian calendar date."""
    a = (14 - month) // 12
    y = year + 4800 - a
    m = month + 12 * a - 3
    jdn = day + (153 * m + 2) // 5 + 365 * y + y // 4 - 32083
    return datetime.date.fromordinal(jdn - 1721425)


def offsets(zone, date_text, time_text):
    year, month, day = map(int, date_text.split("-"))
    hour, minute = map(int, time_text.split(":"))
    if (year, month, day) < (1582, 10, 15):
        date = julian_to_gregorian(year, month, day)
    else:
        date = datetime.date(year, month, day)
    tz = ZoneInfo(zone)
    local = [datetime.datetime(date.year, date.month, date.day, hour, minute, tzinfo=tz, fold=f)
             for f in (0, 1)]
    first, second = local
    o1, o2 = first.utcoffset(), second.utcoffset()
    d1, d2 = first.dst(), second.dst()
    if o1 == o2:
        kind = "unique"
    else:
        # A time that exists comes back from universal time unchanged.
        back = first.astimezone(datetime.timezone.utc).astimezone(tz)
        exists = back.replace(tzinfo=None) == first.replace(tzinfo=None)
        kind = "ambiguous" if exists else "skipped"
    return kind, o1, d1, o2, d2


def main():
    lines = []
    for zone, date, time, note in CASES:
        kind, o1, d1, o2, d2 = offsets(zone, date, time)
        lines.append(f"{zone} {date} {time} {kind} {int(o1.total_seconds())} {int(bool(d1))} "
                     f"{int(o2.total_seconds())} {int(bool(d2))}  # {note}")
    with open(OUT, "w") as f:
        f.write("# Made by tools/make_tz_fixture.py with Python's zoneinfo.\n")
        f.write("\n".join(lines) + "\n")
    print(f"{OUT}: {len(lines)} cases")


if __name__ == "__main__":
    main()
