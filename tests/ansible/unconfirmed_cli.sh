#!/usr/bin/env bash
# Answers as voipupgrade-cli upgrade --json does when every block went out to the gateway
# 127.0.0.2 but the last was never acknowledged, and 127.0.0.1 completed: the outcome that a
# gateway on loopback cannot be made to give.
cat <<'JSON'
{"host":null,"final":false,"text":"Compressing VOIP bin file. \r\n"}
{"host":"127.0.0.1","result":"complete","bytes":95971,"seconds":0.02,"attempts":1}
{"host":"127.0.0.2","result":"unconfirmed","bytes":95971,"seconds":5.0,"attempts":1,"code":"last_block_unconfirmed","reason":"The last block was sent but never acknowledged."}
JSON
exit 1
