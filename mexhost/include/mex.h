/* The MEX host API as our test host offers it: the array and host
 * functions that plug-ins call, with the published names and signatures.
 * Build with MX_COMPAT_32 for 32-bit sizes and indices. */
#ifndef MEXHOST_MEX_H
#define MEXHOST_MEX_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct mxArray_tag mxArray;

#if defined(MX_COMPAT_32)
typedef int mwSize;
typedef int mwIndex;
typedef int mwSignedIndex;
#else
typedef size_t mwSize;
typedef size_t mwIndex;
typedef ptrdiff_t mwSignedIndex;
#endif

typedef uint16_t mxChar;
typedef bool mxLogical;

typedef enum {
    mxUNKNOWN_CLASS = 0, mxCELL_CLASS, mxSTRUCT_CLASS, mxLOGICAL_CLASS,
    mxCHAR_CLASS, mxVOID_CLASS, mxDOUBLE_CLASS, mxSINGLE_CLASS,
    mxINT8_CLASS, mxUINT8_CLASS, mxINT16_CLASS, mxUINT16_CLASS,
    mxINT32_CLASS, mxUINT32_CLASS, mxINT64_CLASS, mxUINT64_CLASS
} mxClassID;

typedef enum { mxREAL = 0, mxCOMPLEX = 1 } mxComplexity;

/* The one export of a plug-in. */
void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);

/* Host services. */
int mexPrintf(const char *format, ...);
void mexErrMsgTxt(const char *message);
void mexErrMsgIdAndTxt(const char *id, const char *format, ...);
int mexAtExit(void (*handler)(void));

/* Array queries. */
mwSize mxGetM(const mxArray *a);
mwSize mxGetN(const mxArray *a);
mwSize mxGetNumberOfDimensions(const mxArray *a);
const mwSize *mxGetDimensions(const mxArray *a);
size_t mxGetNumberOfElements(const mxArray *a);
mwSize mxGetNzmax(const mxArray *a);
mxClassID mxGetClassID(const mxArray *a);
double *mxGetPr(const mxArray *a);
double *mxGetPi(const mxArray *a);
void *mxGetData(const mxArray *a);
mwIndex *mxGetJc(const mxArray *a);
mwIndex *mxGetIr(const mxArray *a);
bool mxIsSparse(const mxArray *a);
bool mxIsEmpty(const mxArray *a);
bool mxIsChar(const mxArray *a);
bool mxIsNumeric(const mxArray *a);
bool mxIsComplex(const mxArray *a);
bool mxIsDouble(const mxArray *a);
bool mxIsLogical(const mxArray *a);
int mxGetString(const mxArray *a, char *buffer, mwSize length);
double mxGetScalar(const mxArray *a);
double mxGetInf(void);
double mxGetNaN(void);
bool mxIsInf(double x);
bool mxIsNaN(double x);
bool mxIsFinite(double x);

/* Host memory: zero-filled, owned by the running call unless freed. */
void *mxCalloc(size_t count, size_t size);
void *mxMalloc(size_t size);
void mxFree(void *p);

/* Array creation and release. */
mxArray *mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity complexity);
mxArray *mxCreateDoubleScalar(double value);
mxArray *mxCreateNumericMatrix(mwSize m, mwSize n, mxClassID cls, mxComplexity complexity);
mxArray *mxCreateNumericArray(mwSize ndim, const mwSize *dims, mxClassID cls, mxComplexity complexity);
mxArray *mxCreateLogicalMatrix(mwSize m, mwSize n);
mxArray *mxCreateSparse(mwSize m, mwSize n, mwSize nzmax, mxComplexity complexity);
mxArray *mxCreateString(const char *text);
mxArray *mxCreateCharArray(mwSize ndim, const mwSize *dims);
void mxDestroyArray(mxArray *a);

#ifdef __cplusplus
}
#endif

#endif
