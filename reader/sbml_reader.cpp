// read_sbml_model and read_sbml_text: the reader's entries, running the steps
// in order and turning any refusal into a message that names the file.
#include <memory>

#include "guarded_read.h"
#include "model_check.h"
#include "sbml_parts.h"

#include <sbml/packages/fbc/extension/FbcModelPlugin.h>

LIBSBML_CPP_NAMESPACE_USE

namespace {

unsigned fbc_version_of(const Model *model)
{
    auto *fbc = dynamic_cast<const FbcModelPlugin *>(model->getPlugin("fbc"));
    return fbc == nullptr ? 0 : fbc->getPackageVersion();
}

// Reads SBML text whose annotations are already dropped.
void read_kept_text(const std::string &kept, const SbmlReadOptions &options,
                    MetabolicModel &model)
{
    std::unique_ptr<SBMLDocument> document(parse_sbml_text(kept));
    check_sbml_document(document.get());

    SbmlContext context;
    context.model = document->getModel();
    context.fbc_version = fbc_version_of(context.model);
    context.options = options;
    if (context.model->getNumReactions() == 0) {
        throw SbmlReadError("the model has no reactions");
    }

    read_species(context, model);
    read_stoichiometry(context, model);
    read_bounds(context, model);
    read_objective(context, model);
    read_genes(context, model);
    read_subsystems(context, model);
    const std::string &name = context.model->getName();
    model.description = name.empty() ? context.model->getId() : name;

    std::string problem = model_problem(model);
    if (problem.empty()) return;
    throw SbmlReadError(problem);
}

}  // namespace

bool read_sbml_model(const std::string &path, const SbmlReadOptions &options,
                     MetabolicModel &model, std::string &error)
{
    return guarded_read(path, model, error, [&]() {
        // The whole file's text goes before the parse, which needs memory most.
        std::string kept = drop_annotations(read_file_text(path));
        read_kept_text(kept, options, model);
    });
}

bool read_sbml_text(const std::string &text, const std::string &name,
                    const SbmlReadOptions &options, MetabolicModel &model, std::string &error)
{
    return guarded_read(name, model, error,
                        [&]() { read_kept_text(drop_annotations(text), options, model); });
}
