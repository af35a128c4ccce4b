#ifndef _KSDEFAULTPROPERTY_H
#define _KSDEFAULTPROPERTY_H

/*! How the simulation side steps through increments. The values are named
    there; this library keeps and stores whatever number it is given. */
enum _KSIncrementMode : int {};

/*! How the simulation side selects objects of one kind; named there, like
    _KSIncrementMode. */
enum _KSSelectionMode : int {};

/*! The default selection properties handed to the simulation side. */
struct _KSDefaultProperty
{
    /*! How the simulation side steps through increments. */
    _KSIncrementMode incrementMode = _KSIncrementMode(1);
    /*! How boundary conditions are selected. */
    _KSSelectionMode boundaryConditionSelectionMode = _KSSelectionMode(0);
    /*! How operations are selected. */
    _KSSelectionMode operationSelectionMode = _KSSelectionMode(0);
    /*! How processes are selected. */
    _KSSelectionMode processSelectionMode = _KSSelectionMode(0);
    /*! How tools are selected. */
    _KSSelectionMode toolSelectionMode = _KSSelectionMode(0);
    /*! How drawbeads are selected. */
    _KSSelectionMode drawbeadSelectionMode = _KSSelectionMode(0);
    /*! How distance holders are selected. */
    _KSSelectionMode distanceHolderSelectionMode = _KSSelectionMode(0);
};

/*! \relates _KSDefaultProperty Whether all seven modes are equal. */
inline bool operator==(const _KSDefaultProperty& a, const _KSDefaultProperty& b)
{
    return a.incrementMode == b.incrementMode
        && a.boundaryConditionSelectionMode == b.boundaryConditionSelectionMode
        && a.operationSelectionMode == b.operationSelectionMode
        && a.processSelectionMode == b.processSelectionMode
        && a.toolSelectionMode == b.toolSelectionMode
        && a.drawbeadSelectionMode == b.drawbeadSelectionMode
        && a.distanceHolderSelectionMode == b.distanceHolderSelectionMode;
}

/*! \relates _KSDefaultProperty Whether any of the seven modes differs. */
inline bool operator!=(const _KSDefaultProperty& a, const _KSDefaultProperty& b)
{
    return !(a == b);
}

#endif
