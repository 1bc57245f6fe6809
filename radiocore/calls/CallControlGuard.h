// The guard that keeps a caller-number report from being taken for a new
// incoming call just after the user acted on a call: active while at most
// 2000 ms have passed since the last call-control operation.
#pragma once

bool isCallControlGuardActive();
// Stamps a call-control operation (the call control and the jacket's own call
// status do).
void markCallControlOperation();
