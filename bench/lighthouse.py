"""Lighthouse on the page, as bench/lighthouse.sh runs it: a rolvo-server of
its own serves WEB_DATA_DIR on 127.0.0.1, Lighthouse drives Debian's
Chromium headless with the tests' flags (the sandbox left on unless run as
root), once as a phone and once as a desktop, and the scores of
Performance, Accessibility and Best Practices come out in one table with
whether Chromium would install the page. Lighthouse 12 has no installability
audit of its own: where its report has none, Chromium's DevTools answer
(Page.getInstallabilityErrors) on the same page and screen. Under the
table, every audit short of the goal, with what it found.

Usage: lighthouse.py WEB_DATA_DIR SERVER LIGHTHOUSE OUT_DIR
"""

import json
import os
import subprocess
import sys

from rolvotest import phone
from rolvotest.devtools import FLAGS, Browser
from rolvotest.server_process import Server
from rolvotest.x_session import PATIENCE, fail

CHROMIUM = "/usr/bin/chromium"
CATEGORIES = ["performance", "accessibility", "best-practices"]
GOAL = 90
FORM_FACTORS = {"mobile": [], "desktop": ["--preset=desktop"]}
METRICS = ["first-contentful-paint", "largest-contentful-paint", "total-blocking-time", "cumulative-layout-shift",
           "speed-index"]
# Audits that give no score to fall short of.
UNSCORED = ("notApplicable", "informative", "manual", "error")
ITEMS_SHOWN = 5


def chrome_flags():
    """The tests' flags; only root needs Chromium's sandbox off, as it cannot run there."""
    return [flag for flag in FLAGS if flag != "--no-sandbox" or os.geteuid() == 0]


def lighthouse_report(lighthouse, url, form_factor, out_dir):
    path = os.path.join(out_dir, "report-%s.json" % form_factor)
    subprocess.run([lighthouse, url, "--quiet", "--output=json", "--output-path=" + path,
                    "--only-categories=" + ",".join(CATEGORIES), "--chrome-flags=" + " ".join(chrome_flags())]
                   + FORM_FACTORS[form_factor], env=dict(os.environ, CHROME_PATH=CHROMIUM), check=True, timeout=600)
    with open(path) as report:
        return json.load(report)


def devtools_installability(url, form_factor):
    """Chromium's reasons not to install the page, on the form factor's screen."""
    with Browser() as browser:
        if form_factor == "mobile":
            phone.Screen(browser)
        browser.navigate(url)
        browser.wait_for("the manifest to be read", lambda: browser.call("Page.getAppManifest").get("url"), PATIENCE)
        return [error["errorId"] for error in browser.call("Page.getInstallabilityErrors")["installabilityErrors"]]


def installability(report, url, form_factor):
    audit = report["audits"].get("installable-manifest")
    if audit:
        errors = [item.get("reason", "") for item in audit.get("details", {}).get("items", [])]
        where = "Lighthouse"
    else:
        errors = devtools_installability(url, form_factor)
        where = "DevTools"
    return ("installable" if not errors else "not installable: " + ", ".join(errors)) + " (%s)" % where


def item_text(item):
    node = item.get("node") or {}
    for text in (node.get("snippet"), node.get("nodeLabel"), item.get("url"), item.get("source", {}).get("url"),
                 item.get("description")):
        if text:
            return str(text)[:120]
    return json.dumps(item)[:120]


def culprits(report):
    """The elements behind the paint and shift metrics, which no scored audit names."""
    lines = []
    for audit_id in ("largest-contentful-paint-element", "layout-shifts", "uses-text-compression",
                     "render-blocking-resources"):
        audit = report["audits"].get(audit_id)
        if not audit or audit.get("score") == 1 and not audit.get("displayValue"):
            continue
        details = audit.get("details", {})
        items = details.get("items", [])
        if details.get("type") == "list":
            items = items[0].get("items", []) if items else []
        lines.append("  - %s (%s)%s" % (audit["title"], audit_id,
                                         ": " + audit["displayValue"] if audit.get("displayValue") else ""))
        lines += ["      %s" % item_text(item) for item in items[:ITEMS_SHOWN]]
    return lines


def findings(report, category):
    """Lines for the audits that weigh in the category and fell short."""
    lines = []
    for ref in report["categories"][category]["auditRefs"]:
        audit = report["audits"][ref["id"]]
        if ref.get("weight", 0) == 0 or audit["scoreDisplayMode"] in UNSCORED or audit["score"] is None:
            continue
        if audit["score"] >= GOAL / 100:
            continue
        lines.append("  - %s (%s, score %d)%s" % (audit["title"], ref["id"], round(100 * audit["score"]),
                                                   ": " + audit["displayValue"] if audit.get("displayValue") else ""))
        items = audit.get("details", {}).get("items", [])
        lines += ["      %s" % item_text(item) for item in items[:ITEMS_SHOWN]]
        if len(items) > ITEMS_SHOWN:
            lines.append("      and %d more" % (len(items) - ITEMS_SHOWN))
    return lines


def main(folder, server_program, lighthouse, out_dir):
    results = {}
    with Server(server_program, "--web", folder) as server:
        url = "http://127.0.0.1:%d/" % server.port
        for form_factor in FORM_FACTORS:
            report = lighthouse_report(lighthouse, url, form_factor, out_dir)
            if report.get("runtimeError"):
                fail("Lighthouse on %s: %s" % (form_factor, report["runtimeError"]))
            results[form_factor] = (report, installability(report, url, form_factor))

    print("Lighthouse %s, %s, goal %d in each" % (next(iter(results.values()))[0]["lighthouseVersion"],
                                                   subprocess.run([CHROMIUM, "--version"], capture_output=True,
                                                                  text=True).stdout.strip(), GOAL))
    print("\n| Form factor | %s | Installability |\n|---|%s---|" % (
        " | ".join(report["categories"][c]["title"] for c in CATEGORIES), "---|" * len(CATEGORIES)))
    for form_factor, (report, installable) in results.items():
        print("| %s | %s | %s |" % (form_factor, " | ".join(
            "%d" % round(100 * report["categories"][c]["score"]) for c in CATEGORIES), installable))
    for form_factor, (report, _) in results.items():
        print("\n%s: %s" % (form_factor, ", ".join(
            "%s %s" % (report["audits"][m]["title"], report["audits"][m].get("displayValue", "-")) for m in METRICS)))
        print("\n".join(culprits(report)))
        for category in CATEGORIES:
            lines = findings(report, category)
            if lines:
                print("%s %s %d; its audits under %d:" % (form_factor, report["categories"][category]["title"], round(
                    100 * report["categories"][category]["score"]), GOAL))
                print("\n".join(lines))


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    try:
        main(*sys.argv[1:])
    except (AssertionError, subprocess.SubprocessError) as error:
        print("FAIL:", error, file=sys.stderr)
        sys.exit(1)
