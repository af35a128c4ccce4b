#ifndef _KSIMAGEDESCRIPTOR_H
#define _KSIMAGEDESCRIPTOR_H

struct _KSImageDescriptor
{
};

#endif
