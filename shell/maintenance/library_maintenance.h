#pragma once
// Plugs the maintenance passes into the library: the library decides at load which passes are due
// and asks for each; they then run behind an overlay over the library's view (maintenance_runner.h),
// on the running application's store. Called once at start-up, before the library loads.

void installMaintenance();
