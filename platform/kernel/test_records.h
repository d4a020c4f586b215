// Whether the layer keeps records of what it did (programs started,
// message boxes, Open dialogs, sounds and beeps, caption animations) for
// the test API to read. A program without the test API keeps none, so a
// program that runs for months does not grow; linking any of the test
// API's readers switches keeping on before main() runs.
#pragma once

namespace layer::test_records {

// Returns true, so that a reader can switch keeping on in an initialiser.
bool keep();
bool kept();

} // namespace layer::test_records
