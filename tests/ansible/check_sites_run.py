"""What tests/ansible/sites_test.sh expects of a run of voipupgrade.fleet.upgrade_sites over its
sites a, b and c (two live gateways each, and a dead one at site b), of its check run, and of the
report the run gathered.

Usage: check_sites_run.py run|check TASK_RESULTS_JSON, or check_sites_run.py report REPORT_DIR
"""

import csv
import json
import pathlib
import sys

LIVE = ["127.0.0.11", "127.0.0.12"]
DEAD = "127.0.0.13"
SITES = ["a", "b", "c"]
INSTALL = "Install the package"
UPGRADE = "Upgrade the site's gateways"
CSV_HEADER = ["site", "gateway", "result", "code", "bytes", "seconds", "attempts"]


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def task_results(run, name):
    return run["tasks"][name]


def gateways_of(site):
    return LIVE + [DEAD] if site == "b" else LIVE


def check_stats(run, failed_sites):
    for site in SITES:
        stats = run["stats"][site]
        expect(stats["unreachable"] == 0, "site %s was unreachable" % site)
        expect(stats["failures"] == (1 if site in failed_sites else 0),
               "site %s: %d failures" % (site, stats["failures"]))


def check_run(run):
    check_stats(run, failed_sites={"b"})
    installs = task_results(run, INSTALL)
    expect(installs["a"]["changed"] or installs["b"]["changed"],
           "the first batch did not install the package")
    expect(not installs["c"]["changed"], "site c installed the package again")
    upgrades = task_results(run, UPGRADE)
    for site in SITES:
        upgrade = upgrades[site]
        expect(upgrade["changed"], "site %s: nothing changed" % site)
        expect(upgrade["complete"] == LIVE, "site %s: complete %s" % (site, upgrade["complete"]))
        expect(sorted(r["host"] for r in upgrade["results"]) == gateways_of(site),
               "site %s: results for %s" % (site, upgrade["results"]))
    expect(upgrades["b"].get("failed") and upgrades["b"]["failed_gateways"] == [DEAD],
           "site b: failed_gateways %s" % upgrades["b"]["failed_gateways"])
    expect(DEAD in upgrades["b"]["msg"], "site b's message names no dead gateway: %s" % upgrades["b"]["msg"])


def check_check_run(run):
    check_stats(run, failed_sites=set())
    installs = task_results(run, INSTALL)
    expect(not any(installs[site]["changed"] for site in SITES), "the check would install again")
    upgrades = task_results(run, UPGRADE)
    for site in SITES:
        upgrade = upgrades[site]
        expect(upgrade["results"] == [] and upgrade["complete"] == [],
               "site %s: the check reports transfers" % site)
        expect(sorted(upgrade["resolved"]) == gateways_of(site),
               "site %s: resolved %s" % (site, upgrade["resolved"]))
        expect(any(line.endswith("valid") for line in upgrade["image"]),
               "site %s: the image was not inspected valid: %s" % (site, upgrade["image"]))


def expected_outcome(site, gateway):
    if site == "b" and gateway == DEAD:
        return ("failed", "timeout_connecting")
    return ("complete", "")


def check_report(folder):
    lines = (folder / "report.jsonl").read_text().splitlines()
    records = [json.loads(line) for line in lines]
    keys = sorted((record["site"], record["host"]) for record in records)
    expect(keys == [(site, gateway) for site in SITES for gateway in gateways_of(site)],
           "the report's gateways: %s" % keys)
    for record in records:
        outcome = (record["result"], record.get("code", ""))
        expect(outcome == expected_outcome(record["site"], record["host"]),
               "report: %s" % record)
        expect((record["bytes"] > 0) == (record["result"] == "complete") and record["attempts"] == 1,
               "report: %s" % record)
    with open(folder / "report.csv", newline="") as stream:
        rows = list(csv.reader(stream))
    expect(rows[0] == CSV_HEADER, "the CSV header: %s" % rows[0])
    expect(rows[1:] == [[str(record.get(column, "")) for column in
                         ["site", "host", "result", "code", "bytes", "seconds", "attempts"]]
                        for record in records],
           "the CSV table does not hold the JSON Lines: %s" % rows)


def main():
    mode, path = sys.argv[1], pathlib.Path(sys.argv[2])
    try:
        if mode == "report":
            check_report(path)
        else:
            run = json.loads(path.read_text())
            (check_run if mode == "run" else check_check_run)(run)
    except (AssertionError, KeyError) as error:
        print("%s: %s" % (mode, error), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
