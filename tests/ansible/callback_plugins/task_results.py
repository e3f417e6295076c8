"""Keeps every task's result on each host, and the play recap, in the JSON file named by
VOIPUPGRADE_TASK_RESULTS, for a test to read beside the usual output."""

import json
import os

from ansible.plugins.callback import CallbackBase


class CallbackModule(CallbackBase):
    CALLBACK_VERSION = 2.0
    CALLBACK_TYPE = "notification"
    CALLBACK_NAME = "task_results"
    CALLBACK_NEEDS_ENABLED = True

    def __init__(self):
        super().__init__()
        self._tasks = {}

    def _keep(self, result, **outcome):
        hosts = self._tasks.setdefault(result._task.name, {})
        hosts[result._host.get_name()] = dict(result._result, **outcome)

    def v2_runner_on_ok(self, result):
        self._keep(result)

    def v2_runner_on_failed(self, result, ignore_errors=False):
        self._keep(result, failed=True)

    def v2_runner_on_skipped(self, result):
        self._keep(result, skipped=True)

    def v2_runner_on_unreachable(self, result):
        self._keep(result, unreachable=True)

    def v2_playbook_on_stats(self, stats):
        recap = {host: stats.summarize(host) for host in sorted(stats.processed)}
        with open(os.environ["VOIPUPGRADE_TASK_RESULTS"], "w", encoding="utf-8") as stream:
            json.dump({"tasks": self._tasks, "stats": recap}, stream, indent=1, default=str)
