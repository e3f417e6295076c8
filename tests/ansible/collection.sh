# Source this file, then
#   install_collection WORK   builds the collection with ansible-galaxy and installs the archive
#                             into WORK/collections, with Ansible's home, configuration
#                             (WORK/ansible.cfg, empty until the caller writes it) and temporary
#                             files in WORK, so that nothing of the user's or the machine's
#                             Ansible settings takes part; COLLECTION is the installed collection.

install_collection() {
    local work=$1
    export HOME=$work/home ANSIBLE_CONFIG=$work/ansible.cfg ANSIBLE_COLLECTIONS_PATH=$work/collections
    mkdir -p "$HOME" "$ANSIBLE_COLLECTIONS_PATH"
    : >"$ANSIBLE_CONFIG"
    (cd "$work" && ansible-galaxy collection build "$ROOT/ansible" >/dev/null) || return 1
    ansible-galaxy collection install -p "$ANSIBLE_COLLECTIONS_PATH" "$work"/voipupgrade-fleet-*.tar.gz \
        >/dev/null || return 1
    COLLECTION=$ANSIBLE_COLLECTIONS_PATH/ansible_collections/voipupgrade/fleet
}
