#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: upgrade
short_description: Upgrades a site's VoIP gateways over TFTP with voipupgrade-cli
description:
  - Runs C(voipupgrade-cli upgrade --json) on the managed host, a jump host inside the site
    whose gateways it upgrades, and returns one result per gateway.
  - The image is made once from C(file) and sent to every gateway under the name of its kind.
  - TFTP opens a new port for each transfer and does not cross NAT, so the module runs on a host
    of the gateways' own network, never on the controller.
  - In check mode the module makes the image in a temporary folder, inspects it with
    C(voipupgrade-cli inspect), and resolves every gateway's name; nothing is sent.
  - The CLI's standard error is always returned, and it is the message of every failure the CLI
    reports itself (a usage error, a file that cannot be read).
version_added: 1.0.0
author:
  - VOIP Upgrade authors (@voipupgrade)
options:
  gateways:
    description:
      - The gateways to upgrade, each a dotted IPv4 address or a name.
      - The same gateway named twice is upgraded once.
      - At least one of C(gateways) and C(hosts_file) is needed.
    type: list
    elements: str
  hosts_file:
    description:
      - A file on the managed host naming more gateways, one a line; C(#) begins a comment.
    type: path
  kind:
    description:
      - What the file upgrades.
    type: str
    required: true
    choices: [firmware, voice-coders, h323-stack]
  file:
    description:
      - The upgrade file on the managed host. Its image is written beside it (extension C(~~~)).
    type: path
    required: true
  port:
    description:
      - The gateways' TFTP port.
    type: int
    default: 69
  parallel:
    description:
      - How many transfers run at once (the CLI's default is 16).
    type: int
  retries:
    description:
      - How many times a failed gateway is tried again, after every other gateway had its turn.
    type: int
  blksize:
    description:
      - The TFTP block size to ask for, a number from 8 to 65464, or C(auto) where the CLI
        chooses it.
    type: str
  windowsize:
    description:
      - How many blocks to ask for in each acknowledgement's window (1 to 65535).
    type: int
  tsize:
    description:
      - Tell each gateway the image's size.
    type: bool
    default: false
  final_wait:
    description:
      - Seconds to wait for the acknowledgement of the last block before the gateway is reported
        C(unconfirmed).
    type: int
  cli:
    description:
      - The path of C(voipupgrade-cli), or a name looked up on C(PATH).
    type: str
    default: voipupgrade-cli
  fail_on:
    description:
      - When the task fails. C(any) when any gateway is not complete, C(all) only when no gateway
        is complete, C(never) whatever the gateways' results.
      - A missing CLI, a usage error and an image that cannot be made fail the task whatever this
        says.
    type: str
    default: any
    choices: [any, all, never]
attributes:
  check_mode:
    support: full
    description: Makes and inspects the image and resolves the names; sends nothing.
  diff_mode:
    support: none
    description: A gateway's files cannot be read back to compare.
notes:
  - Gateways that did not receive the whole image are listed in C(failed_gateways), or in
    C(unconfirmed) when every block went out but the last was never acknowledged. Such a
    gateway may hold the image, so it makes the task changed; for C(fail_on) it is not complete.
  - A whole site can take long; run the task with C(async) and C(poll).
  - The manual page voipupgrade-cli(1) on the managed host lists every code of a failure.
"""

EXAMPLES = r"""
- name: Upgrade the firmware of three gateways of the site
  voipupgrade.fleet.upgrade:
    kind: firmware
    file: /var/tmp/voipupgrade/fw-4.2.bin
    gateways: [192.168.0.10, 192.168.0.11, gw-hall.example]
    parallel: 32
    retries: 2
  async: 7200
  poll: 10
  register: site_upgrade

- name: Upgrade the voice coders of every gateway in a list, failing only when none took them
  voipupgrade.fleet.upgrade:
    kind: voice-coders
    file: /var/tmp/voipupgrade/coders.hst
    hosts_file: /etc/voipupgrade/gateways.txt
    blksize: auto
    fail_on: all
"""

RETURN = r"""
results:
  description:
    - One result per gateway, as C(voipupgrade-cli upgrade --json) prints it at the end.
    - C(result) is C(complete), C(failed) or C(unconfirmed); C(code) and C(reason) say why a
      gateway is not complete.
    - Empty in check mode.
  returned: always
  type: list
  elements: dict
  sample:
    - {host: 192.168.0.10, result: complete, bytes: 4191104, seconds: 41.3, attempts: 1}
    - {host: 192.168.0.11, result: failed, bytes: 0, seconds: 5.0, attempts: 1,
       code: timeout_connecting,
       reason: Inactivity timeout occurred while attempting to establish a connection.}
complete:
  description: The gateways that received the whole image, as they were named.
  returned: always
  type: list
  elements: str
  sample: [192.168.0.10]
failed_gateways:
  description:
    - The gateways that failed, as they were named.
    - In check mode, the names that do not resolve.
  returned: always
  type: list
  elements: str
  sample: [192.168.0.11]
unconfirmed:
  description: The gateways that were sent every block but never acknowledged the last.
  returned: always
  type: list
  elements: str
  sample: []
resolved:
  description: In check mode, the address of each gateway that resolves.
  returned: check mode
  type: dict
  sample: {gw-hall.example: 192.168.0.12}
image:
  description: In check mode, the lines of C(voipupgrade-cli inspect) on the image made.
  returned: check mode
  type: list
  elements: str
  sample: ["kind:           firmware", "result:         valid"]
cmd:
  description: The command that was run.
  returned: when the CLI ran
  type: list
  elements: str
rc:
  description: The CLI's exit status (0 every gateway complete, 1 any not, 2 a usage error).
  returned: when the CLI ran
  type: int
stderr:
  description: The CLI's standard error, as it wrote it.
  returned: when the CLI ran
  type: str
stderr_lines:
  description: The same, line by line.
  returned: when the CLI ran
  type: list
  elements: str
"""

import json
import os
import re
import shutil
import socket
import tempfile

from ansible.module_utils.basic import AnsibleModule

# The codes of a fleet that had no image to send: every gateway fails alike, so the fault is the
# task's, not the gateways'.
IMAGE_FAILURE_CODES = frozenset(("file_not_found", "image_not_made", "too_large_to_send"))
NUMERIC_HOST = re.compile(r"^[0-9.]+$")
BYTE_ORDER_MARK = "\ufeff"

ARGUMENT_SPEC = dict(
    gateways=dict(type="list", elements="str"),
    hosts_file=dict(type="path"),
    kind=dict(type="str", required=True, choices=["firmware", "voice-coders", "h323-stack"]),
    file=dict(type="path", required=True),
    port=dict(type="int", default=69),
    parallel=dict(type="int"),
    retries=dict(type="int"),
    blksize=dict(type="str"),
    windowsize=dict(type="int"),
    tsize=dict(type="bool", default=False),
    final_wait=dict(type="int"),
    cli=dict(type="str", default="voipupgrade-cli"),
    fail_on=dict(type="str", default="any", choices=["any", "all", "never"]),
)

# Options passed on only when set, so that a CLI without one of them still takes the others.
OPTIONAL_FLAGS = (
    ("parallel", "--parallel"),
    ("retries", "--retries"),
    ("blksize", "--blksize"),
    ("windowsize", "--windowsize"),
    ("final_wait", "--final-wait"),
)


def find_cli(module):
    name = module.params["cli"]
    if os.sep in name:
        path = name if os.access(name, os.X_OK) else None
    else:
        path = module.get_bin_path(name)
    if path is None:
        module.fail_json(msg="%s: not found or not executable on the managed host (PATH=%s)"
                         % (name, os.environ.get("PATH", "")))
    return path


def upgrade_command(cli, params):
    command = [cli, "upgrade", "--json", "--type", params["kind"], "--port", str(params["port"])]
    for name, flag in OPTIONAL_FLAGS:
        if params[name] is not None:
            command += [flag, str(params[name])]
    if params["tsize"]:
        command.append("--tsize")
    if params["hosts_file"]:
        command += ["--hosts", params["hosts_file"]]
    # A gateway's name never reads as an option, whatever it begins with.
    return command + ["--"] + (params["gateways"] or []) + [params["file"]]


def parse_results(module, stdout, outcome):
    results = []
    for line in stdout.splitlines():
        if not line.strip():
            continue
        try:
            record = json.loads(line)
        except ValueError:
            module.fail_json(msg="voipupgrade-cli printed a line that is not JSON: %s" % line, **outcome)
        if "result" in record:
            results.append(record)
    return results


def gateways_with(results, outcome):
    return [record["host"] for record in results if record["result"] == outcome]


def image_failure(results):
    codes = set(record.get("code") for record in results)
    if results and codes <= IMAGE_FAILURE_CODES:
        return results[0].get("reason")
    return None


def should_fail(fail_on, gateway_count, complete_count):
    if fail_on == "never":
        return False
    if fail_on == "all":
        return complete_count == 0
    return complete_count < gateway_count


def summary(results, complete):
    not_complete = ["%s (%s: %s)" % (record["host"], record.get("code", record["result"]),
                                     record.get("reason", ""))
                    for record in results if record["result"] != "complete"]
    message = "%d of %d gateways complete" % (len(complete), len(results))
    if not_complete:
        message += "; not complete: " + ", ".join(not_complete)
    return message


def cli_failure(module, outcome, words, results=None):
    module.fail_json(msg=words, results=results or [], complete=[], unconfirmed=[],
                     failed_gateways=gateways_with(results or [], "failed"), **outcome)


def run_upgrade(module, cli):
    command = upgrade_command(cli, module.params)
    rc, stdout, stderr = module.run_command(command)
    outcome = dict(cmd=command, rc=rc, stderr=stderr, stderr_lines=stderr.splitlines())
    results = parse_results(module, stdout, outcome) if rc in (0, 1) else []
    if not results:
        words = stderr.strip().splitlines()
        cli_failure(module, outcome, words[0] if words else "voipupgrade-cli exited with status %d" % rc)
    reason = image_failure(results)
    if reason is not None:
        cli_failure(module, outcome, "No image of %s to send: %s" % (module.params["file"], reason),
                    results)

    complete = gateways_with(results, "complete")
    unconfirmed = gateways_with(results, "unconfirmed")
    report = dict(results=results, complete=complete, failed_gateways=gateways_with(results, "failed"),
                  unconfirmed=unconfirmed, changed=bool(complete or unconfirmed), **outcome)
    message = summary(results, complete)
    if should_fail(module.params["fail_on"], len(results), len(complete)):
        module.fail_json(msg=message, **report)
    # Ansible takes a result with a non-zero rc for a failure unless told otherwise, and the
    # CLI's 1 for a gateway that failed is for fail_on to judge.
    module.exit_json(msg=message, failed=False, **report)


def run_cli(module, command):
    rc, stdout, stderr = module.run_command(command)
    if rc != 0:
        module.fail_json(msg=(stderr.strip() or stdout.strip()), cmd=command, rc=rc, stderr=stderr,
                         stderr_lines=stderr.splitlines())
    return stdout


def inspect_image(module, cli):
    """Makes the image of a copy of the file in a folder of its own, so that check mode leaves
    nothing beside the operator's file, and returns what the inspector says of it."""
    params = module.params
    folder = tempfile.mkdtemp(prefix="voipupgrade-check-")
    try:
        copy = os.path.join(folder, os.path.basename(params["file"]))
        try:
            shutil.copyfile(params["file"], copy)
        except (IOError, OSError) as error:
            module.fail_json(msg="Unable to read %s: %s" % (params["file"], error))
        image = run_cli(module, [cli, "pack", "--type", params["kind"], copy]).strip().splitlines()[-1]
        return run_cli(module, [cli, "inspect", image]).splitlines()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def hosts_file_names(module, path):
    try:
        with open(path, encoding="utf-8") as stream:
            text = stream.read()
    except (IOError, OSError, UnicodeDecodeError) as error:
        module.fail_json(msg="Unable to read the hosts file %s: %s" % (path, error))
    if text.startswith(BYTE_ORDER_MARK):
        text = text[len(BYTE_ORDER_MARK):]
    names = (line.split("#", 1)[0].strip() for line in text.splitlines())
    return [name for name in names if name]


def dotted_address(text):
    parts = text.split(".")
    return len(parts) == 4 and all(part.isdigit() and int(part) <= 255 for part in parts)


def resolve(name):
    # As the CLI reads a host: a text of digits and dots is an address or nothing, never a name.
    if NUMERIC_HOST.match(name):
        return name if dotted_address(name) else None
    try:
        return socket.getaddrinfo(name, None, socket.AF_INET, socket.SOCK_DGRAM)[0][4][0]
    except (socket.error, UnicodeError):
        return None


def check_upgrade(module, cli):
    image = inspect_image(module, cli)
    names = list(module.params["gateways"] or [])
    if module.params["hosts_file"]:
        names += hosts_file_names(module, module.params["hosts_file"])
    if not names:
        module.fail_json(msg="no gateway: name one in gateways, or give hosts_file")
    addresses = dict((name, resolve(name)) for name in names)
    resolved = dict((name, address) for name, address in addresses.items() if address)
    unresolved = [name for name in names if not addresses[name]]
    report = dict(results=[], complete=[], failed_gateways=unresolved, unconfirmed=[],
                  resolved=resolved, image=image, changed=bool(resolved))
    message = "the image is valid; %d of %d gateways resolve" % (len(resolved), len(names))
    if unresolved:
        message += "; not resolved: " + ", ".join(unresolved)
    if should_fail(module.params["fail_on"], len(names), len(resolved)):
        module.fail_json(msg=message, **report)
    module.exit_json(msg=message, **report)


def main():
    module = AnsibleModule(argument_spec=ARGUMENT_SPEC, supports_check_mode=True,
                           required_one_of=[("gateways", "hosts_file")])
    cli = find_cli(module)
    if module.check_mode:
        check_upgrade(module, cli)
    run_upgrade(module, cli)


if __name__ == "__main__":
    main()
