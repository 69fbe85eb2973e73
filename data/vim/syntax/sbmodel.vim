" Wireframe model files (NAME.SB): the loader reads a record's fields from fixed columns
" (Point: number 11-13, X 17-23, Y 27-33, Z 37-43; Line: ends 12-14 and 21-23) and nothing
" else, so everything outside those columns, and every line that is no record (keywords are
" matched with their case, from column 1), shows as a comment.
if exists('b:current_syntax')
  finish
endif

syntax match sbmodelComment /^.*$/ contains=sbmodelPoint,sbmodelLine
syntax match sbmodelPoint /^Point.*$/ contained contains=sbmodelKeyword,sbmodelNumber,sbmodelCoordinate
syntax match sbmodelLine /^Line.*$/ contained contains=sbmodelKeyword,sbmodelEnd
syntax match sbmodelKeyword /^\(Point\|Line\)/ contained
syntax match sbmodelNumber /\%11c.\{1,3}/ contained
syntax match sbmodelCoordinate /\%17c.\{1,7}\|\%27c.\{1,7}\|\%37c.\{1,7}/ contained
syntax match sbmodelEnd /\%12c.\{1,3}\|\%21c.\{1,3}/ contained

highlight default link sbmodelComment Comment
highlight default link sbmodelPoint Comment
highlight default link sbmodelLine Comment
highlight default link sbmodelKeyword Keyword
highlight default link sbmodelNumber Identifier
highlight default link sbmodelCoordinate Number
highlight default link sbmodelEnd Identifier

let b:current_syntax = 'sbmodel'
