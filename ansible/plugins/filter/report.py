# -*- coding: utf-8 -*-
"""The gathered report of a fleet of sites: each site's results as JSON Lines, and those lines of
every site as one CSV table."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import csv
import io
import json

REPORT_COLUMNS = ("site", "gateway", "result", "code", "bytes", "seconds", "attempts")


def site_lines(results, site):
    """One JSON line per gateway: the CLI's result object as it is, the site's name first."""
    lines = [json.dumps(dict([("site", site)] + list(result.items()))) for result in results]
    return "".join(line + "\n" for line in lines)


def csv_row(record):
    row = dict(record, gateway=record.get("host"))
    return [row.get(column, "") for column in REPORT_COLUMNS]


def report_csv(jsonl):
    """The CSV table of a report's JSON Lines, with its header, one row per gateway."""
    stream = io.StringIO()
    writer = csv.writer(stream, lineterminator="\n")
    writer.writerow(REPORT_COLUMNS)
    for line in jsonl.splitlines():
        if line.strip():
            writer.writerow(csv_row(json.loads(line)))
    return stream.getvalue()


class FilterModule(object):
    def filters(self):
        return {"site_lines": site_lines, "report_csv": report_csv}
