/* Test-only controls of the CPLEX stand-in: make a chosen call of a chosen
 * operation fail with a chosen status, take away the text of a code, and
 * count calls and open environments. Present only in the fault-injection
 * build (cplexstandin_faults); the build that users get has none of it. */
#ifndef CPLEX_STANDIN_FAULTS_H
#define CPLEX_STANDIN_FAULTS_H

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    STANDIN_OPEN, STANDIN_SETINTPARAM, STANDIN_CREATEPROB, STANDIN_COPYLP,
    STANDIN_CHGPROBTYPE, STANDIN_LPOPT, STANDIN_GETSTAT, STANDIN_GETOBJVAL,
    STANDIN_GETX, STANDIN_GETCOEF, STANDIN_CHGCOEF, STANDIN_ADDROWS,
    STANDIN_CHGOBJSEN, STANDIN_FREEPROB, STANDIN_CLOSE, STANDIN_OP_COUNT
} StandinOp;

/* The nth call of op from now on (1-based) returns status without doing
 * anything. For STANDIN_GETSTAT the status is the solution status that the
 * call reports. For STANDIN_OPEN and STANDIN_CREATEPROB the call returns a
 * null handle and sets *status_p. For STANDIN_CLOSE the handle is kept. */
void standinFailCall(StandinOp op, int nth, int status);
/* CPXgeterrorstring returns null for this code. */
void standinNoErrorText(int code);
/* Forget every fault and reset the counts. */
void standinResetFaults(void);
/* Calls of op since the last reset. */
int standinCallCount(StandinOp op);
/* Environments opened and not yet closed. */
int standinOpenEnvironments(void);
/* Problems created and not yet freed, by CPXfreeprob or by closing their
 * environment. */
int standinOpenProblems(void);
/* Last method set with CPX_PARAM_LPMETHOD on any environment, or -1. */
int standinLastLpMethod(void);

#ifdef __cplusplus
}
#endif

#endif
