/* The part of the CPLEX callable library that bandwick calls, as offered
 * by our stand-in, which solves with COIN-OR CLP. Names, handle types and
 * calling conventions are the library's; the error codes and their texts
 * are the stand-in's own. */
#ifndef CPLEX_STANDIN_CPLEX_H
#define CPLEX_STANDIN_CPLEX_H

#ifdef __cplusplus
extern "C" {
#endif

/* The struct behind each handle is only declared, so callers can pass its address but not look
   inside. Calls that take the const forms leave the struct unmodified through that pointer. */
typedef struct cpxenv *CPXENVptr;
typedef const struct cpxenv *CPXCENVptr;
typedef struct cpxlp *CPXLPptr;
typedef const struct cpxlp *CPXCLPptr;
typedef const char *CPXCCHARptr;

/* A bound of this size or beyond means no bound: a free column has lb -1e20 and ub 1e20. */
#define CPX_INFBOUND 1.0e20
#define CPXMESSAGEBUFSIZE 1024

#define CPX_MIN 1
#define CPX_MAX (-1)

#define CPXPROB_LP 0

#define CPX_PARAM_LPMETHOD 1062
#define CPX_PARAM_ITLIM 1020
#define CPX_ALG_AUTOMATIC 0
#define CPX_ALG_PRIMAL 1
#define CPX_ALG_DUAL 2

/* Solution status. */
#define CPX_STAT_OPTIMAL 1
#define CPX_STAT_UNBOUNDED 2
#define CPX_STAT_INFEASIBLE 3
/* Presolve can prove that no optimum exists without telling which of the two causes holds. */
#define CPX_STAT_INForUNBD 4
#define CPX_STAT_OPTIMAL_INFEAS 5
#define CPX_STAT_ABORT_IT_LIM 10

CPXENVptr CPXopenCPLEX(int *status_p);
int CPXcloseCPLEX(CPXENVptr *env_p);
int CPXsetintparam(CPXENVptr env, int whichparam, int newvalue);
CPXCCHARptr CPXgeterrorstring(CPXCENVptr env, int errcode, char *buffer_str);

CPXLPptr CPXcreateprob(CPXCENVptr env, int *status_p, const char *probname_str);
int CPXfreeprob(CPXCENVptr env, CPXLPptr *lp_p);
/* Column j owns matcnt[j] places of matind and matval from matbeg[j] on. With matbeg {0, 2} and
   matcnt {2, 1}, column 1 owns place 2 alone. */
int CPXcopylp(CPXCENVptr env, CPXLPptr lp, int numcols, int numrows, int objsense,
              const double *objective, const double *rhs, const char *sense,
              const int *matbeg, const int *matcnt, const int *matind, const double *matval,
              const double *lb, const double *ub, const double *rngval);
int CPXchgprobtype(CPXCENVptr env, CPXLPptr lp, int type);
/* Rows come without a count array: row i ends where row i + 1 begins, and the last at nzcnt. ccnt
   must be 0 here. */
int CPXaddrows(CPXCENVptr env, CPXLPptr lp, int ccnt, int rcnt, int nzcnt,
               const double *rhs, const char *sense, const int *rmatbeg,
               const int *rmatind, const double *rmatval, char **colname, char **rowname);
int CPXchgcoef(CPXCENVptr env, CPXLPptr lp, int i, int j, double newvalue);
int CPXchgobjsen(CPXCENVptr env, CPXLPptr lp, int maxormin);

int CPXlpopt(CPXCENVptr env, CPXLPptr lp);

int CPXgetnumcols(CPXCENVptr env, CPXCLPptr lp);
int CPXgetstat(CPXCENVptr env, CPXCLPptr lp);
int CPXgetobjval(CPXCENVptr env, CPXCLPptr lp, double *objval_p);
/* Both ends are included, so x needs end - begin + 1 places; all columns are 0 to CPXgetnumcols -
   1. */
int CPXgetx(CPXCENVptr env, CPXCLPptr lp, double *x, int begin, int end);
int CPXgetcoef(CPXCENVptr env, CPXCLPptr lp, int i, int j, double *coef_p);

#ifdef __cplusplus
}
#endif

#endif
