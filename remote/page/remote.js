// The phone page of the monitor-mix remote: see docs/remote.md for its messages.
