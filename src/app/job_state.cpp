#include "app/job_state.h"

JobState* theJobState = nullptr;
