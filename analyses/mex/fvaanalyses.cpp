// fvaanalyses: the analyses around FVA, as one MEX entry whose first
// argument names the analysis ('deletions', 'blocked', 'pfba',
// 'conditions', 'rules'). The help is in fvaanalyses.m; the work in
// analyses/.
#include "analyses_mex.h"

#include <cstring>

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    if (nrhs < 1 || !mxIsChar(prhs[0]) || mxGetNumberOfElements(prhs[0]) > 32)
        refuseAnalysis("the first input names the analysis: 'deletions', 'blocked', 'pfba', "
                       "'conditions' or 'rules'.");
    if (nlhs > 1)
        refuseAnalysis("returns one value; %d outputs were asked for.", nlhs);
    char name[40];
    mxGetString(prhs[0], name, sizeof name);
    if (std::strcmp(name, "deletions") == 0)
        deletionsCall(nrhs, prhs, plhs);
    else if (std::strcmp(name, "blocked") == 0)
        blockedCall(nrhs, prhs, plhs);
    else if (std::strcmp(name, "pfba") == 0)
        pfbaModelCall(nrhs, prhs, plhs);
    else if (std::strcmp(name, "conditions") == 0)
        conditionsCall(nrhs, prhs, plhs);
    else if (std::strcmp(name, "rules") == 0)
        geneRulesCall(nrhs, prhs, plhs);
    else
        refuseAnalysis("there is no analysis '%s'; use 'deletions', 'blocked', 'pfba', "
                       "'conditions' or 'rules'.", name);
}
