#pragma once
// The notebook store (the application's own model, in "Tessaron.sqlite") in a temporary home, on
// the virtual clock: StoreFixture (store_fixture.h) with the notebook model.

#include "shell/store/model.h"
#include "tests/support/store_fixture.h"

namespace test_support {

class NotebookStoreFixture : public StoreFixture {
protected:
    kit::store::Model model() const override { return shell::store::model(); }
};

} // namespace test_support
