#pragma once
// The store fixture over the file layer that fails on demand (fault_vfs.h): the layer is the
// default before the store opens, disarmed, and the real one again once the test is done.

#include "tests/kit_store/fault_vfs.h"
#include "tests/kit_store/store_fixture.h"

namespace storetest {

struct FaultyDisk : StoreFixture {
    void SetUp() override
    {
        faults::install();
        StoreFixture::SetUp();
    }
    void TearDown() override
    {
        StoreFixture::TearDown();
        faults::uninstall();
    }
};

} // namespace storetest
